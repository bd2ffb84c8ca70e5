// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane::utf8 {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Whether `bytes` are well-formed UTF-8: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool is_well_formed(std::string_view bytes);

// Decodes the character that starts at `position` and moves `position` past
// it. An ill-formed sequence decodes as U+FFFD and is passed one byte at a time.
char32_t decode_next(std::string_view text, std::size_t& position);

// Decodes the character that ends at `end`, for text already known to be
// well-formed, and moves `end` back to its first byte.
char32_t decode_previous(std::string_view text, std::size_t& end);

}  // namespace quorvane::utf8
