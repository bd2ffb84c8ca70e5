// SPDX-License-Identifier: MIT

#include "console/process_end.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "console/console_out.h"
#include "platform/platform.h"

namespace quorvane {
namespace {

constexpr const char* kBacktraceVariable = "QUORVANE_BACKTRACE";
constexpr std::string_view kBacktraceHint =
    "note: run with `QUORVANE_BACKTRACE=1` environment variable to display a backtrace\n";

// The report goes out piece by piece, from fixed storage, so that it comes
// out even when memory has run out. After the first piece that standard
// error does not take, nothing more is written: the report is cut short
// there, never left with a hole, and the process ends as it would have.
using ReportOutput = platform::StandardErrorPieces;

void write_unsigned(ReportOutput& report, std::uint32_t value) {
  std::array<char, 10> digits{};
  const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
  report.write({digits.data(), static_cast<std::size_t>(end - digits.data())});
}

void write_site(ReportOutput& report, FixedSite site) { report.write(site.text); }

void write_site(ReportOutput& report, SourceLocation location) {
  report.write(location.file);
  report.write(":");
  write_unsigned(report, location.line);
  report.write(":");
  write_unsigned(report, location.column);
}

template <typename Site>
[[noreturn]] void report_failure(std::string_view message, Site site, const ConsoleError& error,
                                 DescriptionForm form) {
  ReportOutput report;
  report.write("thread 'main' panicked at ");
  write_site(report, site);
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

}  // namespace

void abort_with_console_failure(std::string_view message, FixedSite site, const ConsoleError& error,
                                DescriptionForm form) {
  report_failure(message, site, error, form);
}

void abort_with_console_failure(std::string_view message, SourceLocation location,
                                const ConsoleError& error, DescriptionForm form) {
  report_failure(message, location, error, form);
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
