// SPDX-License-Identifier: MIT

#pragma once

// What the questions share: how a failed read of a reply is reported, and
// what is printed for a reply that can be read but is not one they take.

#include <string_view>

#include "console/fixed_site.h"

namespace quorvane {

// The message and the fixed site a question's failed read is reported with.
struct ReadFailure {
  std::string_view failure_message;
  FixedSite failure_location;
};

inline constexpr std::string_view kInvalidInputMessage = "You have not entered a valid input.\n";

}  // namespace quorvane
