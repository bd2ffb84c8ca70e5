// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "answers/reply_failures.h"

namespace quorvane {

// The hours question, before and after the device's name (the page finds
// each answer by it too).
inline constexpr std::string_view kHoursQuestionStart = "\nHow many hours do you use your ";
inline constexpr std::string_view kHoursQuestionEnd = " in a day?\n";

// The hours a day the hours question accepts.
inline constexpr std::int32_t kFewestHours = 1;
inline constexpr std::int32_t kMostHours = 24;

constexpr bool is_accepted_hours(std::int32_t hours) {
  return hours >= kFewestHours && hours <= kMostHours;
}

// The hours that a reply to the hours question gives, trimmed as every
// reply is, if the question accepts them (the page reads its answers so).
std::optional<std::int32_t> accepted_hours_reply(std::string_view trimmed_reply);

// Asks how many hours a day the device is used until the reply is a whole
// number from 1 to 24, and returns it. A reply that cannot be read is
// reported with `failure`.
std::int32_t ask_hours(std::string_view device_name, const ReadFailure& failure);

// A decimal 32-bit signed integer: one optional sign, then ASCII digits only.
std::optional<std::int32_t> parse_decimal_int32(std::string_view text);

}  // namespace quorvane
