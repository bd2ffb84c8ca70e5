// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The seam between the program and the operating system. Every system call
// the program makes is behind these declarations; each platform implements
// them in a file of its own (platform_posix.cpp, platform_windows.cpp,
// platform_web.cpp for a web page), and the tests link a scripted fake in
// their place. Nothing here depends on the rest of the program.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/console_error.h"
#include "platform/error_category.h"

namespace quorvane::platform {

// The outcome of one transfer: how many bytes moved, or why none could.
struct Transfer {
  std::size_t count = 0;
  std::optional<ConsoleError> error;

  friend bool operator==(const Transfer&, const Transfer&) = default;
};

// Reads the next block of standard input into `block`. A count of 0 without
// an error is the end of input, which is also what a missing or closed
// standard input gives.
[[nodiscard]] Transfer read_standard_input(std::span<char> block);

// Passes bytes to standard output; the count may be short of the whole. A
// missing or closed standard output accepts everything and shows nothing.
[[nodiscard]] Transfer write_standard_output(std::span<const char> bytes);

// Passes bytes to standard error, without a buffer; the count may be short
// of the whole (whole_transfer.h offers the rest). What a missing or closed
// standard error does is the platform's: it takes the text as shown, or
// fails.
[[nodiscard]] Transfer write_standard_error(std::span<const char> bytes);

// Writes a trace of the calling thread's stack to standard error, where the
// platform can produce one, and a line that says there is none where it
// cannot. Like the failure report, it stops at the first piece that
// standard error does not take (StandardErrorPieces).
void write_backtrace();

// The line a backtrace starts with, on every platform.
inline constexpr std::string_view kBacktraceHeading = "stack backtrace:\n";

// Blocks the calling thread for the whole duration.
void pause_for_seconds(int seconds);

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string_view> environment_variable(const char* name);

// The platform's own description of an error code, in UTF-8, held in place
// so that a failure report can be written when nothing more can be
// allocated. Trailing white space (most texts end with a line break) is
// left for the caller to trim.
class SystemText {
 public:
  // 2048 UTF-16 units of a Windows message, three bytes each at the most.
  static constexpr std::size_t kCapacity = 6144;

  [[nodiscard]] std::string_view view() const { return {bytes_.data(), size_}; }
  // Where more text can be written in place; grow() then takes `count` of it.
  [[nodiscard]] std::span<char> room() { return {bytes_.data() + size_, kCapacity - size_}; }
  void grow(std::size_t count) { size_ += std::min(count, kCapacity - size_); }
  // Appends `text`, cut short at the capacity.
  void append(std::string_view text) {
    const std::size_t count = std::min(text.size(), kCapacity - size_);
    std::copy_n(text.data(), count, bytes_.data() + size_);
    size_ += count;
  }

 private:
  std::array<char, kCapacity> bytes_{};
  std::size_t size_ = 0;
};

SystemText system_error_text(std::int32_t code);

ErrorCategory category_of(std::int32_t code);

// Ends the process with `status`. Flushing the program's own buffers is the
// caller's business.
[[noreturn]] void exit_process(int status);

// Ends the process at once and abnormally, with no clean-up of any kind.
[[noreturn]] void fail_fast();

}  // namespace quorvane::platform
