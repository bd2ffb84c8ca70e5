/*
 * Reports a console failure on standard error and ends the process. The report goes out in pieces:
 * a heading with the location, the message with a description of the error, then a backtrace or a
 * hint on how to get one. Control then passes to end_process, which flushes standard output before
 * exiting. abort_immediately is the separate, shorter way out, which skips both the report and the
 * flush.
 */
#include "console/failure.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "console/console_out.h"
#include "console/platform.h"
#include "console/render_number.h"

namespace quorvane {
namespace {

constexpr const char* kBacktraceVariable = "QUORVANE_BACKTRACE";
constexpr std::string_view kBacktraceHint =
    "note: run with `QUORVANE_BACKTRACE=1` environment variable to display a backtrace\n";

void write_unsigned(std::uint32_t value) {
  // Ten characters hold the largest 32-bit value, 4294967295, so to_chars cannot run out of room
  // and its error code is not looked at.
  std::array<char, 10> digits{};
  const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
  // to_chars writes no terminating zero, so the length comes from the end pointer.
  platform::write_standard_error({digits.data(), static_cast<std::size_t>(end - digits.data())});
}

void write_location(SourceLocation location) {
  platform::write_standard_error(location.file);
  platform::write_standard_error(":");
  write_unsigned(location.line);
  platform::write_standard_error(":");
  write_unsigned(location.column);
}

}  // namespace

void abort_with_console_failure(std::string_view message, SourceLocation location,
                                const ConsoleError& error, DescriptionForm form) {
  platform::write_standard_error("thread 'main' panicked at ");
  write_location(location);
  platform::write_standard_error(":\n");
  platform::write_standard_error(message);
  platform::write_standard_error(": ");
  platform::write_standard_error(describe_error(error, form));
  platform::write_standard_error("\n");

  const auto backtrace = platform::environment_variable(kBacktraceVariable);
  // Only an unset variable or exactly "0" gives the hint; a value such as "1" or "00" prints the
  // backtrace.
  if (!backtrace || *backtrace == "0") {
    platform::write_standard_error(kBacktraceHint);
  } else {
    platform::write_backtrace();
  }
  // Standard output is flushed in here, so text it still holds is written after the report.
  end_process(kExitConsoleFailure);
}

std::string describe_error(const ConsoleError& error, DescriptionForm form) {
  std::string description;
  // With a system code, the text and kind both come from the platform for that code, and the
  // error's own fields are ignored.
  if (error.os_code) {
    const std::int32_t code = *error.os_code;
    const std::string text = platform::system_error_text(code);
    if (form == DescriptionForm::Plain) {
      description.append(text).append(" (os error ").append(render_int(code)).append(")");
    } else {
      description.append("Os { code: ")
          .append(render_int(code))
          .append(", kind: ")
          .append(category_name(platform::category_of(code)))
          .append(", message: ")
          .append(quote_text(text))
          .append(" }");
    }
  } else if (form == DescriptionForm::Plain) {
    description = error.message;
  } else {
    description.append("Error { kind: ")
        .append(category_name(error.kind))
        .append(", message: ")
        .append(quote_text(error.message))
        .append(" }");
  }
  return description;
}

void end_process(int status) {
  // The result is dropped on purpose: reporting a failed flush through abort_with_console_failure
  // would lead straight back to this function.
  static_cast<void>(standard_output().flush());
  platform::exit_process(status);
}

void abort_immediately(std::string_view text) {
  platform::write_standard_error(text);
  platform::write_standard_error("\n");
  // Unlike end_process, this leaves standard output unflushed, so text held there is not written.
  platform::fail_fast();
}

}  // namespace quorvane
