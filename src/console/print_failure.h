// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <string_view>

#include "console/fixed_site.h"

namespace quorvane {

// How a failed print is reported, whichever message it was: the message on
// the failure line and the site in the heading. Scripts match the site, so
// it is a fixed text of the program, the same for every compiler and
// whatever print_message.cpp looks like.
inline constexpr std::string_view kPrintFailureMessage = "failed printing to stdout";
inline constexpr FixedSite kPrintFailureSite{"src/console/print_message.cpp:9:65"};

}  // namespace quorvane
