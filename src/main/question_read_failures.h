// SPDX-License-Identifier: MIT

#pragma once

// How each question reports a reply it could not read: the message on the
// failure line and the fixed site in the report's heading. The sites are
// texts of the program that scripts may match; they stay as they are
// whichever file asks the question.

#include "answers/reply_failures.h"

namespace quorvane {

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

}  // namespace quorvane
