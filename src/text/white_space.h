// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <string_view>

#include "text/unicode_tables.h"

namespace quorvane {

static_assert(are_sorted_and_apart(unicode::kWhiteSpace));
inline constexpr auto kAsciiWhiteSpace = ascii_members(unicode::kWhiteSpace);

// One of the 25 characters with the Unicode White_Space property.
constexpr bool is_white_space(char32_t c) {
  return c < kAsciiWhiteSpace.size() ? kAsciiWhiteSpace[c] : in_ranges(unicode::kWhiteSpace, c);
}

// `text` without the white space around it: a view into `text`, with
// nothing inside it changed.
std::string_view trim_white_space(std::string_view text);

// `text` up to the end of its last character that is not white space; for
// well-formed UTF-8, such as a reply already checked or a system text.
std::string_view without_trailing_white_space(std::string_view text);

}  // namespace quorvane
