#pragma once

#include <string>
#include <string_view>

#include "console/console_error.h"
#include "console/source_location.h"

namespace quorvane {

// How a console error is described on the failure line: reads show the
// whole record, writes the system text alone.
enum class DescriptionForm { Detailed, Plain };

// Writes the failure report to standard error and ends the process with the
// status that tells scripts the console failed.
[[noreturn]] void abort_with_console_failure(std::string_view message, SourceLocation location,
                                             const ConsoleError& error, DescriptionForm form);

std::string describe_error(const ConsoleError& error, DescriptionForm form);

// `text` in double quotes, with quotes, backslashes, controls, invisible
// characters and combining marks escaped so that the report shows them.
std::string quote_text(std::string_view text);

// Writes out what standard output still holds, ignoring any failure, and
// ends the process with `status`.
[[noreturn]] void end_process(int status);

// Says `text` on standard error and stops at once: nothing is flushed.
[[noreturn]] void abort_immediately(std::string_view text);

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitConsoleFailure = 101;

}  // namespace quorvane
