// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <string_view>

namespace quorvane {

// A site named in the heading of a failure report that is a fixed text of
// the program, such as "src/main:40:42", and not a place in its source: each
// question's failed read, and a failed print, is reported under its own
// site, wherever the code that checks it happens to stand and whichever
// compiler built it.
struct FixedSite {
  std::string_view text;
};

}  // namespace quorvane
