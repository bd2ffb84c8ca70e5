// SPDX-License-Identifier: MIT

#pragma once

#include <string>

#include "platform/console_error.h"

namespace quorvane {

// How a console error is described on the failure line: reads show the
// whole record, writes the system text alone.
enum class DescriptionForm { Detailed, Plain };

std::string describe_error(const ConsoleError& error, DescriptionForm form);

}  // namespace quorvane
