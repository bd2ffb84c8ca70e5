// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Shortest round-trip digits come from Dragonbox, told to break an exact tie
// between two equally near shortest candidates towards the larger one, which
// is this program's rule; it is given the magnitude, so "away from zero" is
// "larger". Dragonbox is plain standard C++ with no std::to_chars, so this
// file builds with every toolchain the program has. The layout never uses an
// exponent, and the digits are printed two at a time over a zero fill.

#include "text/render_float.h"

#include <dragonbox/dragonbox.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/decimal_digits.h"

namespace quorvane {
namespace {

// The shortest digits as an integer: the value is significand x 10^exponent.
struct ShortestDecimal {
  std::uint32_t significand;
  int exponent;
};

ShortestDecimal shortest_decimal(float magnitude) {
  namespace policy = jkj::dragonbox::policy;
  const auto decimal =
      jkj::dragonbox::to_decimal(magnitude, policy::sign::ignore, policy::trailing_zero::remove,
                                 policy::binary_to_decimal_rounding::away_from_zero);
  return {decimal.significand, decimal.exponent};
}

// binary32's sign bit, and the bits of its infinity: above them, NaN.
constexpr std::uint32_t kSignBit = 0x8000'0000U;
constexpr std::uint32_t kInfinityBits = 0x7F80'0000U;

constexpr std::array<std::uint32_t, 10> kPowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// How many decimal digits `value` (at least 1) has: a guess from its bit
// length, log10(2) ~ 1233 / 4096, corrected by one comparison.
int digit_count(std::uint32_t value) {
  const int bits = 32 - std::countl_zero(value);
  const int guess = (bits * 1233) >> 12;
  return guess + (value >= kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// Zeros first, over the longest layout at once, then the digits and the
// point on top: no loop or length-dependent fill for the zeros around them.
void lay_out(ShortestDecimal decimal, RenderedNumber& rendered) {
  const int count = digit_count(decimal.significand);
  // The value is 0.d1 d2 ... dn x 10^point.
  const int point = decimal.exponent + count;
  const int length = point <= 0 ? 2 - point + count : point < count ? count + 1 : point;
  constexpr std::size_t kLongest = 47;  // "0." and 45 more for the smallest subnormal
  static_assert(kLongest + 1 <= RenderedNumber::kCapacity, "room for a sign as well");
  char* const text = rendered.extend(static_cast<std::size_t>(length));
  std::fill_n(text, kLongest, '0');
  if (point <= 0) {
    text[1] = '.';
    write_digits_before(text + length, decimal.significand);
  } else if (point < count) {
    // Digits on both sides of the point: the part after it keeps its
    // leading zeros from the fill.
    const std::uint32_t scale = kPowersOfTen[static_cast<std::size_t>(count - point)];
    write_digits_before(text + length, decimal.significand % scale);
    text[point] = '.';
    write_digits_before(text + point, decimal.significand / scale);
  } else {
    write_digits_before(text + count, decimal.significand);
  }
}

}  // namespace

RenderedNumber render_float(float value) {
  // The kind of value is read from its bits, not asked of the floating-point
  // unit: a build with -ffinite-math-only folds std::isnan and std::isinf
  // to false, one with -fno-signed-zeros may drop the sign of -0, and a
  // -ffast-math or -Ofast executable starts with subnormals read as zero
  // (crtfastmath.o), so that a comparison with 0 would hold for them.
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);  // emscripten's C++ library has no std::bit_cast
  const std::uint32_t magnitude_bits = bits & ~kSignBit;
  RenderedNumber rendered;
  if (magnitude_bits > kInfinityBits) {
    rendered.append("NaN");
    return rendered;
  }
  if ((bits & kSignBit) != 0) {
    rendered.append('-');
  }
  if (magnitude_bits == kInfinityBits) {
    rendered.append("inf");
  } else if (magnitude_bits == 0) {
    rendered.append('0');
  } else {
    float magnitude = 0.0F;
    std::memcpy(&magnitude, &magnitude_bits, sizeof magnitude);
    lay_out(shortest_decimal(magnitude), rendered);
  }
  return rendered;
}

}  // namespace quorvane
