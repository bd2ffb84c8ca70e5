// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <type_traits>

namespace quorvane {

namespace detail {

// "00" "01" ... "99": two digits per division by 100.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

}  // namespace detail

// Writes the decimal digits of `value` so that the last one lands just
// before `end`, and gives where the first one is: no leading zero, and one
// digit for 0.
template <std::unsigned_integral Unsigned>
char* write_digits_before(char* end, Unsigned value) {
  const auto pair = [](Unsigned below_hundred) {
    return detail::kDigitPairs.data() + std::size_t{2} * below_hundred;
  };
  while (value >= 100) {
    end -= 2;
    std::copy_n(pair(value % 100), 2, end);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    std::copy_n(pair(value), 2, end);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// The same for any integer, with a "-" before the digits of a negative one.
template <std::integral Integer>
char* write_integer_before(char* end, Integer value) {
  using Unsigned = std::make_unsigned_t<Integer>;
  if constexpr (std::is_signed_v<Integer>) {
    if (value < 0) {
      // In the unsigned type, so that the most negative value has its magnitude.
      char* const first = write_digits_before(
          end, static_cast<Unsigned>(Unsigned{0} - static_cast<Unsigned>(value)));
      *(first - 1) = '-';
      return first - 1;
    }
  }
  return write_digits_before(end, static_cast<Unsigned>(value));
}

}  // namespace quorvane
