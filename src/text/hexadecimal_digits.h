// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>

namespace quorvane {

// Writes the lower-case hexadecimal digits of `value` so that the last one
// lands just before `end`, at least `least` of them (zeros in front make up
// the number), and gives where the first one is. A loop of its own:
// std::to_chars would bring the C++ library's whole integer writer into the
// page for these few digits.
template <std::unsigned_integral Unsigned>
char* write_hexadecimal_digits_before(char* end, Unsigned value, std::size_t least = 1) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  const char* const last = end;
  do {
    *--end = kDigits[static_cast<std::size_t>(value % 16U)];
    value = static_cast<Unsigned>(value / 16U);
  } while (value != 0 || static_cast<std::size_t>(last - end) < least);
  return end;
}

}  // namespace quorvane
