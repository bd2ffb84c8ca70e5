// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// How the questions report a reply they could not read, each with its own
// message and fixed site, and what they print for a reply that can be read
// but is not one they take.

#include <string_view>

#include "console/fixed_site.h"

namespace quorvane {

// The message on the failure line and the fixed site in the report's heading.
struct ReadFailure {
  std::string_view failure_message;
  FixedSite failure_location;
};

// The questions of the dialogue: the name, each device, its hours, and
// whether to calculate again. The sites are texts of the program that
// scripts may match; they stay as they are whichever file asks the question.
struct QuestionReadFailures {
  ReadFailure name;
  ReadFailure device;
  ReadFailure hours;
  ReadFailure repeat;
};

inline constexpr QuestionReadFailures kReadFailures = {
    .name = {"I was unable to get your name.", {"src/main:40:42"}},
    .device = {"Failed to read user input.", {"src/main:49:47"}},
    .hours = {"Failed to read input.", {"src/main:10:44"}},
    .repeat = {"Failed to read user input.", {"src/main:128:43"}},
};

inline constexpr std::string_view kInvalidInputMessage = "You have not entered a valid input.\n";

}  // namespace quorvane
