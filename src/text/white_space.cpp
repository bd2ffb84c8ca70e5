// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/white_space.h"

#include "text/utf8.h"

namespace quorvane {

// Trims both ends without copying: decoding forwards finds the first character to keep, then a
// backward scan drops the white space behind it.
std::string_view trim_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t next = start;
    if (!is_white_space(utf8::decode_next(text, next))) {
      break;
    }
    start = next;
  }
  return without_trailing_white_space(text.substr(start));
}

std::string_view without_trailing_white_space(std::string_view text) {
  std::size_t end = text.size();
  // decode_previous starts looking at `end - 1`, which would wrap round for an `end` of 0.
  while (end > 0) {
    std::size_t previous = end;
    if (!is_white_space(utf8::decode_previous(text, previous))) {
      break;
    }
    end = previous;
  }
  return text.substr(0, end);
}

}  // namespace quorvane
