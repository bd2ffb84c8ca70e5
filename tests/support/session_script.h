// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// What the scripted platform plays in one session: standard input's bytes
// and how they are handed out, where each stream fails or ends, and the
// system's texts. The in-process tests script it field by field on the
// platform itself; the fuzz targets build one as a value and hand it over
// whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/scripted_faults.h"

namespace quorvane::testing {

struct SessionScript {
  static constexpr std::size_t kWhole = SIZE_MAX;

  // Standard input: the bytes, handed out at most `read_block` at a time,
  // and with `by_line` each read stops at the end of a line, as a terminal
  // hands out what is typed.
  std::string input;
  std::size_t read_block = kWhole;
  bool by_line = false;
  // Places in the input where one read says the input has ended, and the
  // reads after it go on (a terminal's end-of-file key), in increasing order.
  std::vector<std::size_t> ends_at;
  // An end of input at the same place comes before it.
  std::optional<InputFailure> input_failure;

  // Standard output: the most one write takes, and where it ends.
  std::size_t write_block = kWhole;
  std::optional<OutputEnd> output_end;
  // Replaces the scripted writer when set; what it says was taken is recorded.
  std::function<platform::Transfer(std::span<const char>)> write_override;

  // Standard error: the write with this index (0 for the first) fails and
  // takes nothing; the writes after it are taken and recorded, to show that
  // none is made.
  std::optional<std::size_t> error_write_fails_at;
  // Standard error takes this many bytes in all, then no more.
  std::optional<std::size_t> error_cut_at;

  // The system's texts and categories of error codes: the scripted ones
  // ("system text N" with a line break, 32 a broken pipe), or these hooks,
  // those of a real platform file.
  platform::SystemText (*system_text)(std::int32_t) = nullptr;
  ErrorCategory (*category)(std::int32_t) = nullptr;
  // QUORVANE_BACKTRACE, the one variable the program asks for.
  std::optional<std::string> backtrace_variable;
};

}  // namespace quorvane::testing
