// SPDX-License-Identifier: MIT

#include "answers/ask_hours.h"

#include <charconv>

#include "answers/read_answer_line.h"
#include "console/print_message.h"

namespace quorvane {
namespace {

constexpr std::string_view kNotNumericMessage = "Please enter a numeric input.\n";
constexpr std::int32_t kFewestHours = 1;
constexpr std::int32_t kMostHours = 24;

}  // namespace

std::optional<std::int32_t> parse_decimal_int32(std::string_view text) {
  // from_chars takes a "-" but not a "+", and neither white space nor a base prefix.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') {
      return std::nullopt;
    }
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::int32_t ask_hours(std::string_view device_name, const ReadFailure& failure) {
  LineBuffer reply_buffer;
  for (;;) {
    print_message(kHoursQuestionStart, device_name, kHoursQuestionEnd);
    reply_buffer.clear();
    const auto hours = parse_decimal_int32(read_required_answer_line(reply_buffer, failure));
    if (!hours) {
      print_message(kNotNumericMessage);
    } else if (*hours < kFewestHours || *hours > kMostHours) {
      print_message(kInvalidInputMessage);
    } else {
      return *hours;
    }
  }
}

}  // namespace quorvane
