// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

namespace quorvane {

// A site named in the heading of a failure report that is a fixed text of
// the program, such as "src/main:40:42", and not a place in its source: each
// question's failed read is reported under its own site, wherever the code
// that asks it happens to stand.
struct FixedSite {
  std::string_view text;
};

}  // namespace quorvane
