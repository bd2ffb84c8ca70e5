// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "answers/read_answer_line.h"

#include "console/process_end.h"
#include "console/stdin_reader.h"
#include "platform/console_error.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace quorvane {
namespace {

constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";
constexpr std::string_view kEndedEarly = "input ended before an answer was given";

[[noreturn]] void abort_reading(const ReadFailure& failure, const ConsoleError& error) {
  abort_with_console_failure(failure.failure_message, failure.failure_location, error,
                             DescriptionForm::Detailed);
}

}  // namespace

std::optional<std::string_view> read_answer_line(LineBuffer& reply_buffer,
                                                 const ReadFailure& failure) {
  // Marks where the new line begins, since the buffer may already hold text that the UTF-8 check
  // and the rollback must leave alone.
  const std::size_t start = reply_buffer.size();
  const auto read = standard_input().append_line(reply_buffer);
  // Checked before the encoding, so a read that failed partway through a character is reported as
  // the system's error and not as invalid UTF-8.
  if (read.error) {
    abort_reading(failure, *read.error);
  }
  if (!utf8::is_well_formed(reply_buffer.view().substr(start))) {
    reply_buffer.truncate(start);
    abort_reading(failure, ConsoleError::fixed(ErrorCategory::InvalidData, kNotUtf8));
  }
  // The count is taken before trimming: a bare line feed counts as 1 and gives an empty reply, and
  // only 0 means that input has ended.
  if (read.appended == 0) {
    return std::nullopt;
  }
  reply_buffer.keep_only(trim_white_space(reply_buffer.view()));
  // The view points into `reply_buffer`, so it holds only until the buffer is next changed or
  // destroyed.
  return reply_buffer.view();
}

std::string_view read_required_answer_line(LineBuffer& reply_buffer, const ReadFailure& failure) {
  const auto reply = read_answer_line(reply_buffer, failure);
  if (!reply) {
    // This does not return, so `reply` always has a value below.
    abort_reading(failure, ConsoleError::fixed(ErrorCategory::UnexpectedEof, kEndedEarly));
  }
  return *reply;
}

}  // namespace quorvane
