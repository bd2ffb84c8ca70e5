// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "console/line_buffer.h"
#include "platform/console_error.h"

namespace quorvane {

// Standard input, taken one line at a time. It fetches blocks from the
// platform and keeps what it fetched beyond the current line for the next,
// so each question consumes exactly one line however the input arrives.
class StdinReader {
 public:
  static constexpr std::size_t kBlockSize = 12288;

  struct LineRead {
    std::size_t appended = 0;  // 0 with no error: input has ended
    std::optional<ConsoleError> error;
  };

  // Appends the next line to `line`, its line feed included; a last line
  // without one is taken whole when input ends after it.
  LineRead append_line(LineBuffer& line);

 private:
  std::array<char, kBlockSize> block_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

// The one reader for the process, created on first use.
StdinReader& standard_input();

}  // namespace quorvane
