// SPDX-License-Identifier: MIT
#include "console/print_message.h"

#include "console/process_end.h"

namespace quorvane::detail {
void fail_printing(const ConsoleError& error) {
  constexpr std::string_view kPrintFailure = "failed printing to stdout";
  abort_with_console_failure(kPrintFailure, SourceLocation::here(), error, DescriptionForm::Plain);
}

// The failure report names the check above by its place, line 9 of this file
// (src/console/print_message.cpp:9:65 with g++), and scripts may match it:
// it stays there, which is why nothing above it has a line to spare.

}  // namespace quorvane::detail
