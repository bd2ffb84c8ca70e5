// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/process_end.h"

#include "console/console_out.h"
#include "platform/platform.h"
#include "platform/whole_transfer.h"

namespace quorvane {
namespace {

constexpr const char* kBacktraceVariable = "QUORVANE_BACKTRACE";

// The report goes out piece by piece, from fixed storage, so that it comes
// out even when memory has run out. After the first piece that standard
// error does not take, nothing more is written: the report is cut short
// there, never left with a hole, and the process ends as it would have.
using ReportOutput = platform::StandardErrorPieces;

}  // namespace

void abort_with_console_failure(std::string_view message, FixedSite site, const ConsoleError& error,
                                DescriptionForm form) {
  ReportOutput report;
  report.write(kReportHeading);
  report.write(site.text);
  report.write(":\n");
  report.write(message);
  report.write(": ");
  auto to_report = [&report](std::string_view piece) { report.write(piece); };
  write_description(error, form, to_report);
  report.write("\n");

  const auto backtrace = platform::environment_variable(kBacktraceVariable);
  if (!backtrace || *backtrace == "0") {
    report.write(kBacktraceHint);
  } else if (report.open()) {
    platform::write_backtrace();
  }
  end_process(kExitConsoleFailure);
}

void end_process(int status) {
  {
    ConsoleOut& out = standard_output();
    const auto lock = out.lock();
    static_cast<void>(out.flush());
  }
  platform::exit_process(status);
}

void abort_immediately(std::string_view text) {
  platform::StandardErrorPieces message;
  message.write(text);
  message.write("\n");
  platform::fail_fast();
}

}  // namespace quorvane
