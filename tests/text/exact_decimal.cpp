// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/exact_decimal.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace quorvane::testing {
namespace {

// A non-negative integer of up to 256 bits, enough for every comparison
// below (the largest needs about 200).
class BigInteger {
 public:
  explicit BigInteger(std::uint32_t value) { limbs_[0] = value; }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }

  void multiply_by_power_of_five(int exponent) {
    for (; exponent >= 13; exponent -= 13) {
      multiply(1220703125);  // 5^13
    }
    for (; exponent > 0; --exponent) {
      multiply(5);
    }
  }

  void shift_left(int bits) {
    for (; bits >= 32; bits -= 32) {
      for (std::size_t i = kLimbs - 1; i > 0; --i) {
        limbs_[i] = limbs_[i - 1];
      }
      limbs_[0] = 0;
    }
    if (bits > 0) {
      for (std::size_t i = kLimbs - 1; i > 0; --i) {
        limbs_[i] = (limbs_[i] << bits) | (limbs_[i - 1] >> (32 - bits));
      }
      limbs_[0] <<= bits;
    }
  }

  friend int compare(const BigInteger& a, const BigInteger& b) {
    for (std::size_t i = kLimbs; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) {
        return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
      }
    }
    return 0;
  }

 private:
  static constexpr std::size_t kLimbs = 8;
  std::array<std::uint32_t, kLimbs> limbs_{};
};

// The sign of decimal x 10^decimal_exponent - binary x 2^binary_exponent.
int compare(std::uint32_t decimal, int decimal_exponent, std::uint32_t binary,
            int binary_exponent) {
  BigInteger left(decimal);
  BigInteger right(binary);
  if (decimal_exponent >= 0) {
    left.multiply_by_power_of_five(decimal_exponent);
  } else {
    right.multiply_by_power_of_five(-decimal_exponent);
  }
  const int twos = decimal_exponent - binary_exponent;
  if (twos >= 0) {
    left.shift_left(twos);
  } else {
    right.shift_left(-twos);
  }
  return compare(left, right);
}

// The value as significand x 2^exponent and the bounds of the decimals that
// read back as it, in quarters of its last place.
struct RoundingInterval {
  std::uint32_t significand;
  int quarter_exponent;  // the bounds and the value are multiples of 2^this
  std::uint32_t low, value, high;
  bool bounds_included;  // halfway reads back as the value when its significand is even
};

RoundingInterval interval_of(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t stored_exponent = bits >> 23;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  RoundingInterval interval{};
  interval.significand = stored_exponent == 0 ? fraction : fraction | 0x800000;
  const int exponent = stored_exponent == 0 ? -149 : static_cast<int>(stored_exponent) - 150;
  interval.quarter_exponent = exponent - 2;
  interval.value = 4 * interval.significand;
  // Just above a power of two the gap below is half the gap above.
  const bool narrower_below = fraction == 0 && stored_exponent > 1;
  interval.low = interval.value - (narrower_below ? 1 : 2);
  interval.high = interval.value + 2;
  interval.bounds_included = interval.significand % 2 == 0;
  return interval;
}

bool reads_back(const RoundingInterval& interval, std::uint64_t digits, int exponent) {
  if (digits > UINT32_MAX) {
    return false;
  }
  const auto candidate = static_cast<std::uint32_t>(digits);
  const int above_low = compare(candidate, exponent, interval.low, interval.quarter_exponent);
  const int below_high = compare(candidate, exponent, interval.high, interval.quarter_exponent);
  const bool after_low = above_low > 0 || (above_low == 0 && interval.bounds_included);
  const bool before_high = below_high < 0 || (below_high == 0 && interval.bounds_included);
  return after_low && before_high;
}

struct Decimal {
  std::uint64_t digits;
  int exponent;  // of the last digit
};

// The decimal a text stands for, if the text is in the canonical layout:
// "0.", zeros and digits; or digits, then optionally "." and digits not
// ending in 0; never a leading 0 of the integer part but the one of "0.".
std::optional<Decimal> parse_canonical(std::string_view text) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  for (const char c : whole) {
    if (!is_digit(c)) return std::nullopt;
  }
  for (const char c : fraction) {
    if (!is_digit(c)) return std::nullopt;
  }
  if (!fraction.empty() && fraction.back() == '0') {
    return std::nullopt;
  }
  if (whole.size() > 1 && whole.front() == '0') {
    return std::nullopt;
  }
  std::string all(whole);
  all.append(fraction);
  int exponent = -static_cast<int>(fraction.size());
  const auto first = all.find_first_not_of('0');
  if (first == std::string::npos) {
    return std::nullopt;  // zero is not a positive value
  }
  all.erase(0, first);
  while (all.back() == '0') {
    all.pop_back();
    ++exponent;
  }
  if (all.size() > 10) {
    return std::nullopt;
  }
  return Decimal{std::stoull(all), exponent};
}

}  // namespace

std::string check_rendering(float value, std::string_view text) {
  const auto decimal = parse_canonical(text);
  if (!decimal) {
    return "not in the canonical layout";
  }
  if (decimal->exponent < -60 || decimal->exponent > 60) {
    return "exponent out of reach";
  }
  const auto interval = interval_of(value);
  const auto [digits, exponent] = *decimal;
  if (!reads_back(interval, digits, exponent)) {
    return "does not read back as the value";
  }
  // Every decimal with fewer digits near the value is a multiple of
  // 10^(exponent + 1); if any reads back, one of the two around this one does.
  const std::uint64_t shorter = digits / 10;
  if (reads_back(interval, shorter, exponent + 1) ||
      reads_back(interval, shorter + 1, exponent + 1)) {
    return "a shorter decimal reads back";
  }
  // The neighbours of the same length: the one above must be strictly
  // farther (a tie goes up), the one below no nearer.
  if (reads_back(interval, digits + 1, exponent) &&
      compare(static_cast<std::uint32_t>(2 * digits + 1), exponent, 2 * interval.value,
              interval.quarter_exponent) <= 0) {
    return "the decimal above is nearer or as near";
  }
  if (digits > 1 && reads_back(interval, digits - 1, exponent) &&
      compare(static_cast<std::uint32_t>(2 * digits - 1), exponent, 2 * interval.value,
              interval.quarter_exponent) > 0) {
    return "the decimal below is nearer";
  }
  return {};
}

}  // namespace quorvane::testing
