#include "answers/read_answer_line.h"

#include "answers/stdin_reader.h"
#include "console/console_error.h"
#include "console/failure.h"
#include "console/utf8.h"

namespace quorvane {
namespace {

constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";
constexpr std::string_view kEndedEarly = "input ended before an answer was given";

}  // namespace

std::optional<std::string_view> read_answer_line(std::string& reply_buffer,
                                                 std::string_view failure_message,
                                                 SourceLocation failure_location) {
  const std::size_t start = reply_buffer.size();
  const auto read = standard_input().append_line(reply_buffer);
  if (read.error) {
    abort_with_console_failure(failure_message, failure_location, *read.error,
                               DescriptionForm::Detailed);
  }
  if (!utf8::is_well_formed(std::string_view(reply_buffer).substr(start))) {
    reply_buffer.resize(start);
    abort_with_console_failure(failure_message, failure_location,
                               ConsoleError::fixed(ErrorCategory::InvalidData, kNotUtf8),
                               DescriptionForm::Detailed);
  }
  if (read.appended == 0) {
    return std::nullopt;
  }
  const std::string_view trimmed = trim_white_space(reply_buffer);
  const auto leading = static_cast<std::size_t>(trimmed.data() - reply_buffer.data());
  reply_buffer.resize(leading + trimmed.size());
  reply_buffer.erase(0, leading);
  return reply_buffer;
}

std::string_view read_required_answer_line(std::string& reply_buffer,
                                           std::string_view failure_message,
                                           SourceLocation failure_location) {
  const auto reply = read_answer_line(reply_buffer, failure_message, failure_location);
  if (!reply) {
    abort_with_console_failure(failure_message, failure_location,
                               ConsoleError::fixed(ErrorCategory::UnexpectedEof, kEndedEarly),
                               DescriptionForm::Detailed);
  }
  return *reply;
}

}  // namespace quorvane
