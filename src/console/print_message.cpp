// SPDX-License-Identifier: MIT

#include "console/print_message.h"

#include "console/process_end.h"

namespace quorvane::detail {

void fail_printing(const ConsoleError& error) {
  constexpr std::string_view kPrintFailure = "failed printing to stdout";
  abort_with_console_failure(kPrintFailure, SourceLocation::here(), error, DescriptionForm::Plain);
}

}  // namespace quorvane::detail
