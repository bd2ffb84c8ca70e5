// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// How a block of UTF-8 is handed to an interactive Windows console, which
// takes UTF-16: where a step of it ends, and how much of it a partial write
// has shown. Kept apart from the platform file so that the rules can be tested
// on any machine.

#include <cstddef>
#include <span>

#include "text/utf8.h"

namespace quorvane::console_output {

// The length of the first step of `bytes` when a step holds at most `most`
// bytes: cut back to the start of a character, so that no character is
// split between steps, unless nothing would be left (no character starts
// in the first `most` bytes, which well-formed text never gives).
constexpr std::size_t step_length(std::span<const char> bytes, std::size_t most) {
  if (bytes.size() <= most) return bytes.size();
  // bytes[most] exists: it is the first byte of the next step.
  std::size_t end = most;
  while (end > 0 && utf8::is_continuation_byte(bytes[end])) --end;
  return end > 0 ? end : most;
}

// How many UTF-16 units the character that starts with `lead` takes: two
// for the four-byte forms, beyond U+FFFF; one for every other.
constexpr std::size_t units_of_character(char lead) {
  return utf8::length_from_lead(lead) == 4 ? 2 : 1;
}

// How many bytes of `text` the first `units` UTF-16 units of its conversion
// stand for, counting only whole characters: a character whose units were
// not all written is not shown.
constexpr std::size_t bytes_shown(std::span<const char> text, std::size_t units) {
  std::size_t bytes = 0;
  while (bytes < text.size()) {
    const std::size_t needed = units_of_character(text[bytes]);
    if (needed > units) break;
    units -= needed;
    ++bytes;
    while (bytes < text.size() && utf8::is_continuation_byte(text[bytes])) ++bytes;
  }
  return bytes;
}

}  // namespace quorvane::console_output
