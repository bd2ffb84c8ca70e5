// SPDX-License-Identifier: MIT
#include "console/print_message.h"

#include "console/process_end.h"

namespace quorvane::detail {

void fail_printing(const ConsoleError& error) {
  abort_with_console_failure(kPrintFailureMessage, kPrintFailureSite, error,
                             DescriptionForm::Plain);
}

}  // namespace quorvane::detail
