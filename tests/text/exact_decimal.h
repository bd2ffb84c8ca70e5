// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// An exact reference for rendering binary32 values, independent of the
// program's own method: it reads a rendered text back as a decimal and
// checks, in exact integer arithmetic, that it is the one the rule asks for.

#include <string>
#include <string_view>

namespace quorvane::testing {

// Empty when `text` is the rendering of the finite, positive `value`:
// canonical layout, reads back as `value`, no shorter decimal does, and no
// other decimal of its length is nearer (an exact tie going to the larger).
// Otherwise, what is wrong with it.
std::string check_rendering(float value, std::string_view text);

}  // namespace quorvane::testing
