// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/print_message.h"

#include "console/process_end.h"

namespace quorvane::detail {

// Reported under kPrintFailureSite, a fixed text that names no line of
// this file.
void fail_printing(const ConsoleError& error) {
  abort_with_console_failure(kPrintFailureMessage, kPrintFailureSite, error,
                             DescriptionForm::Plain);
}

}  // namespace quorvane::detail
