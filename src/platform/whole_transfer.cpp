// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "platform/whole_transfer.h"

#include <algorithm>

namespace quorvane::platform {

// Offers the untaken tail again after each short write, until nothing remains or a step fails.
Transfer transfer_whole(std::span<const char> bytes, Transfer (*write)(std::span<const char>)) {
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    const Transfer step = write(bytes.subspan(taken));
    if (step.error || step.count == 0) {
      return {taken, step.error};
    }
    // Clamped so that an overstated count cannot push `taken` past the end.
    taken += std::min(step.count, bytes.size() - taken);
  }
  return {taken, std::nullopt};
}

}  // namespace quorvane::platform
