// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// How the process ends: normally, with the status that says all went well;
// after a console failure, with the failure report and the status that tells
// scripts the console failed; or at once, when it cannot go on at all.

#include <string_view>

#include "console/error_description.h"
#include "console/fixed_site.h"
#include "platform/console_error.h"

namespace quorvane {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitConsoleFailure = 101;

// The failure report's fixed texts, which scripts match: the heading before
// the site, and the line that ends the report when no backtrace is asked
// for.
inline constexpr std::string_view kReportHeading = "thread 'main' panicked at ";
inline constexpr std::string_view kBacktraceHint =
    "note: run with `QUORVANE_BACKTRACE=1` environment variable to display a backtrace\n";

// Writes the failure report to standard error, naming `site` as where it
// failed, then ends the process with kExitConsoleFailure.
[[noreturn]] void abort_with_console_failure(std::string_view message, FixedSite site,
                                             const ConsoleError& error, DescriptionForm form);

// Writes out what standard output still holds, ignoring any failure, and
// ends the process with `status`.
[[noreturn]] void end_process(int status);

// Says `text` on standard error and stops at once: nothing is flushed.
[[noreturn]] void abort_immediately(std::string_view text);

}  // namespace quorvane
