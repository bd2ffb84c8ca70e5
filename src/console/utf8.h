#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane::utf8 {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Whether `bytes` are well-formed UTF-8: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool is_well_formed(std::string_view bytes);

// One of the 25 characters with the Unicode White_Space property.
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// `text` up to the end of its last character that is not white space.
std::string_view without_trailing_white_space(std::string_view text);

// Decodes the character that starts at `position` and moves `position` past
// it. An ill-formed sequence decodes as U+FFFD and is passed one byte at a time.
char32_t decode_next(std::string_view text, std::size_t& position);

// Decodes the character that ends at `end`, for text already known to be
// well-formed, and moves `end` back to its first byte.
char32_t decode_previous(std::string_view text, std::size_t& end);

}  // namespace quorvane::utf8
