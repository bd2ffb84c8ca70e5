// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane::utf8 {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Every byte after the first of a character is 10xxxxxx.
constexpr bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// How many bytes the character that `lead` starts takes, by the lead byte
// alone (1 to 4), or 0 for a byte that starts none: a continuation byte,
// C0 and C1 (which could only start overlong forms), and F5 to FF (beyond
// U+10FFFF). Whether the bytes that follow fit is the decoder's to check.
constexpr std::size_t length_from_lead(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte < 0x80) return 1;
  if (byte < 0xC2) return 0;
  if (byte < 0xE0) return 2;
  if (byte < 0xF0) return 3;
  if (byte < 0xF5) return 4;
  return 0;
}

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
