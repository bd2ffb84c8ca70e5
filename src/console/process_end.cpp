// SPDX-License-Identifier: MIT

#include "console/process_end.h"

#include "console/console_out.h"
#include "platform/platform.h"

namespace quorvane {
namespace {

constexpr const char* kBacktraceVariable = "QUORVANE_BACKTRACE";
constexpr std::string_view kBacktraceHint =
    "note: run with `QUORVANE_BACKTRACE=1` environment variable to display a backtrace\n";

}  // namespace

void abort_with_console_failure(std::string_view message, FixedSite site, const ConsoleError& error,
                                DescriptionForm form) {
  platform::write_standard_error("thread 'main' panicked at ");
  platform::write_standard_error(site.text);
  platform::write_standard_error(":\n");
  platform::write_standard_error(message);
  platform::write_standard_error(": ");
  // Piece by piece from fixed storage: the report must come out even when
  // memory has run out.
  auto to_standard_error = [](std::string_view piece) { platform::write_standard_error(piece); };
  write_description(error, form, to_standard_error);
  platform::write_standard_error("\n");

  const auto backtrace = platform::environment_variable(kBacktraceVariable);
  if (!backtrace || *backtrace == "0") {
    platform::write_standard_error(kBacktraceHint);
  } else {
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
  platform::write_standard_error(text);
  platform::write_standard_error("\n");
  platform::fail_fast();
}

}  // namespace quorvane
