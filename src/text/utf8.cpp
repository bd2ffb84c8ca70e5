// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/utf8.h"

#include <cstdint>

namespace quorvane::utf8 {
namespace {

std::uint8_t byte_at(std::string_view text, std::size_t position) {
  return static_cast<std::uint8_t>(text[position]);
}

// The length of the well-formed sequence at `position`, or 0. The ranges
// for the second byte are those of the Unicode Standard's table of
// well-formed sequences; they exclude overlong forms, surrogates and
// anything past U+10FFFF.
std::size_t sequence_length(std::string_view text, std::size_t position) {
  const std::size_t length = length_from_lead(text[position]);
  if (length <= 1) {
    return length;
  }
  const std::uint8_t lead = byte_at(text, position);
  std::uint8_t second_low = 0x80;
  std::uint8_t second_high = 0xBF;
  if (lead == 0xE0) {
    second_low = 0xA0;
  } else if (lead == 0xED) {
    second_high = 0x9F;
  } else if (lead == 0xF0) {
    second_low = 0x90;
  } else if (lead == 0xF4) {
    second_high = 0x8F;
  }
  if (text.size() - position < length) {
    return 0;
  }
  const std::uint8_t second = byte_at(text, position + 1);
  if (second < second_low || second > second_high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation_byte(text[position + i])) {
      return 0;
    }
  }
  return length;
}

char32_t value_of(std::string_view text, std::size_t position, std::size_t length) {
  constexpr std::uint8_t kLeadMasks[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = byte_at(text, position) & kLeadMasks[length];
  for (std::size_t i = 1; i < length; ++i) {
    value = (value << 6) | (byte_at(text, position + i) & 0x3F);
  }
  return value;
}

}  // namespace

bool is_well_formed(std::string_view bytes) {
  std::size_t position = 0;
  while (position < bytes.size()) {
    // Runs of ASCII are the common case, a name or a reply most of all.
    if (byte_at(bytes, position) < 0x80) {
      ++position;
      continue;
    }
    const std::size_t length = sequence_length(bytes, position);
    if (length == 0) {
      return false;
    }
    position += length;
  }
  return true;
}

char32_t decode_next(std::string_view text, std::size_t& position) {
  const std::size_t length = sequence_length(text, position);
  if (length == 0) {
    ++position;
    return kReplacementCharacter;
  }
  const char32_t value = value_of(text, position, length);
  position += length;
  return value;
}

char32_t decode_previous(std::string_view text, std::size_t& end) {
  std::size_t start = end - 1;
  while (start > 0 && is_continuation_byte(text[start])) {
    --start;
  }
  const char32_t value = value_of(text, start, end - start);
  end = start;
  return value;
}

}  // namespace quorvane::utf8
