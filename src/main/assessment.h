#pragma once

#include <string_view>

namespace quorvane {

// One whole assessment: greeting, name, the four devices, and the report.
void run_assessment();

// What the device question and the repeat question say when their reply
// cannot be read.
inline constexpr std::string_view kUserInputFailure = "Failed to read user input.";

}  // namespace quorvane
