// SPDX-License-Identifier: MIT

// Shortest round-trip digits come from std::to_chars. It breaks an exact tie
// between two equally near shortest candidates towards the even one; this
// program's rule is the larger one, so such ties are found exactly and
// moved up. The layout never uses an exponent.

#include "text/render_float.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace quorvane {
namespace {

// The shortest digits d1 d2 ... dn, for the value d1.d2...dn x 10^exponent.
struct ShortestDigits {
  std::array<char, 9> digits;  // a binary32 value never needs more than 9
  std::size_t count = 0;
  int exponent = 0;
};

ShortestDigits shortest_digits(float magnitude) {
  // "d.ddddddddde-XX" at the longest: a binary32 exponent always has two
  // digits, and to_chars always writes its sign.
  std::array<char, 24> text;  // written next
  const char* const end =
      std::to_chars(text.begin(), text.end(), magnitude, std::chars_format::scientific).ptr;
  const char* const exponent = end - 4;
  ShortestDigits shortest;
  shortest.digits[0] = text[0];
  shortest.count = 1;
  if (exponent != text.data() + 1) {  // digits after the point
    const auto after_point = static_cast<std::size_t>(exponent - (text.data() + 2));
    std::copy_n(text.data() + 2, after_point, shortest.digits.data() + 1);
    shortest.count += after_point;
  }
  shortest.exponent = (exponent[2] - '0') * 10 + (exponent[3] - '0');
  if (exponent[1] == '-') {
    shortest.exponent = -shortest.exponent;
  }
  return shortest;
}

constexpr std::array<std::uint64_t, 14> kPowersOfFive = {
    1,     5,      25,      125,     625,      3125,      15625,
    78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125};

// Whether the value lies exactly halfway between the digits and the next
// candidate above them: value == (D + 1/2) x 10^q, where D is the digits as an
// integer and q the exponent of their last place. With the value written as
// m x 2^k, m odd, and 10^q = 2^q x 5^q, that is m x 2^(k+1) = (2D + 1) x 2^q x 5^q;
// 2D + 1 is odd, so k = q - 1, and then m = (2D + 1) x 5^q for q >= 0, or
// m x 5^-q = 2D + 1 for q < 0. As m < 2^24 and 2D + 1 < 2 x 10^9, only small
// powers of five can ever match.
bool lies_halfway_above(float magnitude, const ShortestDigits& shortest) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t stored_exponent = bits >> 23;
  std::uint32_t significand = bits & 0x7FFFFF;
  int binary_exponent = -149;
  if (stored_exponent != 0) {
    significand |= 0x800000;
    binary_exponent = static_cast<int>(stored_exponent) - 150;
  }
  const int trailing_zeros = std::countr_zero(significand);
  significand >>= trailing_zeros;
  binary_exponent += trailing_zeros;

  const int last_place = shortest.exponent - static_cast<int>(shortest.count) + 1;
  if (binary_exponent != last_place - 1) {
    return false;
  }
  std::uint64_t digits = 0;
  for (std::size_t i = 0; i < shortest.count; ++i) {
    digits = digits * 10 + static_cast<std::uint64_t>(shortest.digits[i] - '0');
  }
  const std::uint64_t doubled_plus_half = 2 * digits + 1;
  if (last_place >= 0) {
    return static_cast<std::size_t>(last_place) < kPowersOfFive.size() &&
           significand == doubled_plus_half * kPowersOfFive[static_cast<std::size_t>(last_place)];
  }
  return static_cast<std::size_t>(-last_place) < kPowersOfFive.size() &&
         significand * kPowersOfFive[static_cast<std::size_t>(-last_place)] == doubled_plus_half;
}

// Zeros first, over the longest layout at once, then the digits and the
// point on top: no loop or length-dependent fill for the zeros around them.
void lay_out(const ShortestDigits& shortest, RenderedNumber& rendered) {
  const auto count = static_cast<int>(shortest.count);
  // The value is 0.d1 d2 ... dn x 10^point.
  const int point = shortest.exponent + 1;
  const int length = point <= 0 ? 2 - point + count : point < count ? count + 1 : point;
  constexpr std::size_t kLongest = 47;  // "0." and 45 more for the smallest subnormal
  static_assert(kLongest + 1 <= RenderedNumber::kCapacity, "room for a sign as well");
  char* const text = rendered.extend(static_cast<std::size_t>(length));
  std::fill_n(text, kLongest, '0');
  const char* const digits = shortest.digits.data();
  if (point <= 0) {
    text[1] = '.';
    std::copy_n(digits, count, text + 2 - point);
  } else if (point < count) {
    std::copy_n(digits, point, text);
    text[point] = '.';
    std::copy_n(digits + point, count - point, text + point + 1);
  } else {
    std::copy_n(digits, count, text);
  }
}

}  // namespace

RenderedNumber render_float(float value) {
  RenderedNumber rendered;
  if (std::isnan(value)) {
    rendered.append("NaN");
    return rendered;
  }
  if (std::signbit(value)) {
    rendered.append('-');
  }
  const float magnitude = std::fabs(value);
  if (std::isinf(magnitude)) {
    rendered.append("inf");
  } else if (magnitude == 0.0F) {
    rendered.append('0');
  } else {
    auto shortest = shortest_digits(magnitude);
    if (lies_halfway_above(magnitude, shortest)) {
      // The tie went to an even last digit; the larger candidate is one more,
      // and an even digit plus one never carries.
      ++shortest.digits[shortest.count - 1];
    }
    lay_out(shortest, rendered);
  }
  return rendered;
}

}  // namespace quorvane
