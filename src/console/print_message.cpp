// SPDX-License-Identifier: MIT
#include "console/print_message.h"

#include "console/fixed_site.h"
#include "console/process_end.h"

namespace quorvane::detail {
namespace {

constexpr std::string_view kPrintFailure = "failed printing to stdout";
// The site the failure report names for a failed print. Scripts match it,
// so it is a fixed text of the program, the same for every compiler and
// whatever this file looks like.
constexpr FixedSite kPrintFailureSite{"src/console/print_message.cpp:9:65"};

}  // namespace

void fail_printing(const ConsoleError& error) {
  abort_with_console_failure(kPrintFailure, kPrintFailureSite, error, DescriptionForm::Plain);
}

}  // namespace quorvane::detail
