#pragma once

// The seam between the program and the operating system. Every system call
// the program makes is behind these declarations; each platform implements
// them in a file of its own (platform_posix.cpp, ...), and the tests link a
// scripted fake in their place.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console_error.h"
#include "console/error_category.h"

namespace quorvane::platform {

// The outcome of one transfer: how many bytes moved, or why none could.
struct Transfer {
  std::size_t count = 0;
  std::optional<ConsoleError> error;
};

// Reads the next block of standard input into `block`. A count of 0 without
// an error is the end of input, which is also what a missing or closed
// standard input gives.
Transfer read_standard_input(std::span<char> block);

// Passes bytes to standard output; the count may be short of the whole. A
// missing or closed standard output accepts everything and shows nothing.
Transfer write_standard_output(std::span<const char> bytes);

// Writes to standard error without a buffer; failures are not reported.
void write_standard_error(std::string_view text);

// Writes a trace of the calling thread's stack to standard error, where the
// platform can produce one.
void write_backtrace();

// Blocks the calling thread for the whole duration.
void pause_for_seconds(int seconds);

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string_view> environment_variable(const char* name);

// The platform's own description of an error code, without trailing white space.
std::string system_error_text(std::int32_t code);

ErrorCategory category_of(std::int32_t code);

// Ends the process with `status`. Flushing the program's own buffers is the
// caller's business.
[[noreturn]] void exit_process(int status);

// Ends the process at once and abnormally, with no clean-up of any kind.
[[noreturn]] void fail_fast();

}  // namespace quorvane::platform
