// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "answers/ask_hours.h"

#include <charconv>

#include "answers/read_answer_line.h"
#include "console/print_message.h"

namespace quorvane {
namespace {

constexpr std::string_view kNotNumericMessage = "Please enter a numeric input.\n";

}  // namespace

std::optional<std::int32_t> parse_decimal_int32(std::string_view text) {
  // from_chars takes a "-" but not a "+", and neither white space nor a base prefix.
  if (!text.empty() && text.front() == '+') {
    // from_chars would accept a minus sign left behind the plus, so "+-5" would come out as -5;
    // that pair and a lone "+" are turned away here.
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') {
      return std::nullopt;
    }
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12h" parses as 12 but stops before the end, while "2147483648" reaches
  // the end with an out-of-range error. Empty text fails with an error as well.
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::int32_t> accepted_hours_reply(std::string_view trimmed_reply) {
  const auto hours = parse_decimal_int32(trimmed_reply);
  if (!hours || !is_accepted_hours(*hours)) {
    return std::nullopt;
  }
  return hours;
}

std::int32_t ask_hours(std::string_view device_name, const ReadFailure& failure) {
  LineBuffer reply_buffer;
  for (;;) {
    print_message(kHoursQuestionStart, device_name, kHoursQuestionEnd);
    // Reading appends to what the buffer holds, so a refused "30" followed by "5" would otherwise
    // be read as 305.
    reply_buffer.clear();
    // Ended input never comes back from this call, so the loop cannot repeat without a new reply.
    const auto hours = parse_decimal_int32(read_required_answer_line(reply_buffer, failure));
    if (!hours) {
      print_message(kNotNumericMessage);
    } else if (!is_accepted_hours(*hours)) {
      print_message(kInvalidInputMessage);
    } else {
      return *hours;
    }
  }
}

}  // namespace quorvane
