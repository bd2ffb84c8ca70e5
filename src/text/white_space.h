// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

namespace quorvane {

// One of the 25 characters with the Unicode White_Space property.
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// `text` without the white space around it: a view into `text`, with
// nothing inside it changed.
std::string_view trim_white_space(std::string_view text);

// `text` up to the end of its last character that is not white space; for
// well-formed UTF-8, such as a reply already checked or a system text.
std::string_view without_trailing_white_space(std::string_view text);

}  // namespace quorvane
