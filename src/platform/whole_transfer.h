// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// Short writes continued, once for both output streams and every platform:
// a platform's write may take less than it is offered, and the rest is
// offered again here, above the platform files.

#include <span>
#include <string_view>

#include "platform/platform.h"

namespace quorvane::platform {

// Offers all of `bytes` to `write`, then what it did not take, for as long
// as each transfer takes something. Says how much was taken in all before
// the first failure, or before the first transfer that took nothing, and
// the failure. Nothing is offered for no bytes.
Transfer transfer_whole(std::span<const char> bytes, Transfer (*write)(std::span<const char>));

// Standard error written piece by piece, without a buffer, up to the first
// piece that it does not take whole: after that nothing more is written, so
// that what it shows is cut short, never left with a hole in it. A failure
// has nowhere to be reported: it only stops the writing.
class StandardErrorPieces {
 public:
  void write(std::string_view piece) {
    if (!open_) return;
    const Transfer written = transfer_whole(piece, write_standard_error);
    open_ = !written.error && written.count == piece.size();
  }
  [[nodiscard]] bool open() const { return open_; }

 private:
  bool open_ = true;
};

}  // namespace quorvane::platform
