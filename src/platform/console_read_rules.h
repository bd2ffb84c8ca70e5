// SPDX-License-Identifier: MIT

#pragma once

// What one read of an interactive console delivers, settled before it is
// converted to UTF-8. Kept apart from the platform file so that the rules
// can be tested on any machine.

#include <cstddef>

namespace quorvane::console_input {

enum class Settled {
  Text,               // `count` units to convert
  EndOfInput,         // Ctrl+Z on an empty line
  WaitForPair,        // only a high surrogate so far: read again
  UnpairedSurrogate,  // a surrogate with no partner: not text
};

struct SettledRead {
  Settled outcome;
  std::size_t count;
};

inline constexpr unsigned kCtrlZ = 0x1A;

template <typename Unit>
constexpr bool is_high_surrogate(Unit unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

template <typename Unit>
constexpr bool is_low_surrogate(Unit unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// `units[0, count)` is what the read delivered, after any high surrogate
// held back from the read before. A Ctrl+Z that ends the read is dropped (it
// ends the read without a line feed, so its line goes on with the next
// read); a high surrogate that ends it is moved to `held` for the next.
template <typename Unit>
constexpr SettledRead settle_console_read(const Unit* units, std::size_t count, Unit& held) {
  held = 0;
  if (count > 0 && static_cast<unsigned>(units[count - 1]) == kCtrlZ) {
    --count;
  }
  if (count > 0 && is_high_surrogate(units[count - 1])) {
    held = units[--count];
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (is_high_surrogate(units[i]) && i + 1 < count && is_low_surrogate(units[i + 1])) {
      ++i;
    } else if (is_high_surrogate(units[i]) || is_low_surrogate(units[i])) {
      return {Settled::UnpairedSurrogate, 0};
    }
  }
  if (count == 0) {
    return {held != 0 ? Settled::WaitForPair : Settled::EndOfInput, 0};
  }
  return {Settled::Text, count};
}

}  // namespace quorvane::console_input
