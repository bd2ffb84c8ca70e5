// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The failure report as standard error shows it, for the exact texts that
// in-process and end-to-end tests expect.

#include <string>
#include <string_view>

#include "answers/reply_failures.h"
#include "console/print_failure.h"
#include "console/process_end.h"

namespace quorvane::testing {

// The heading that names `site`, the failure line, and the hint when it is shown.
inline std::string failure_report(std::string_view site, std::string_view failure_line,
                                  bool hint = true) {
  return std::string(kReportHeading) + std::string(site) + ":\n" + std::string(failure_line) +
         "\n" + (hint ? std::string(kBacktraceHint) : std::string());
}

// The report of a question's failed read, with the program's own message
// and site for it (kReadFailures), then ": " and the error's description.
inline std::string failure_report(const ReadFailure& failure, std::string_view description,
                                  bool hint = true) {
  return failure_report(failure.failure_location.text,
                        std::string(failure.failure_message) + ": " + std::string(description),
                        hint);
}

// The report of a failed print, with the program's own message and site.
inline std::string print_failure_report(std::string_view description, bool hint = true) {
  return failure_report(ReadFailure{kPrintFailureMessage, kPrintFailureSite}, description, hint);
}

// The detailed description of one of the program's own fixed-message errors.
inline std::string error_record(std::string_view kind, std::string_view message) {
  return "Error { kind: " + std::string(kind) + ", message: \"" + std::string(message) + "\" }";
}

inline constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";
inline constexpr std::string_view kEndedEarly = "input ended before an answer was given";

}  // namespace quorvane::testing
