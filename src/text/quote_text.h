// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// `text` in double quotes, with quotes, backslashes, controls, invisible
// characters and combining marks escaped so that a reader sees them.
std::string quote_text(std::string_view text);

}  // namespace quorvane
