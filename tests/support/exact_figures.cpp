// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "support/exact_figures.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace quorvane::testing {
namespace {

constexpr int kFractionBits = 23;  // binary32's significand has 24 bits
constexpr std::uint64_t kOne = std::uint64_t{1} << kFractionBits;

// Rounds `numerator / denominator` units to 24 significant bits. The value
// must be at least 1 (2^23 units) or 0, so that one unit of the result's
// last place is a whole number of units; and small enough that nothing
// here overflows (the report's largest figure is under 2^47 units).
ExactBinary32 rounded(std::uint64_t numerator, std::uint64_t denominator) {
  if (numerator == 0) return {};
  if (numerator / denominator < kOne || numerator >> 62 != 0 || denominator >> 20 != 0) {
    throw std::range_error("outside the values this reference covers");
  }
  // The last place of a value in [2^(e+23), 2^(e+24)) units is 2^e units.
  const auto exponent =
      static_cast<int>(std::bit_width(numerator / denominator)) - 1 - kFractionBits;
  const std::uint64_t place = denominator << exponent;
  std::uint64_t quotient = numerator / place;
  const std::uint64_t twice_remainder = 2 * (numerator % place);
  if (twice_remainder > place || (twice_remainder == place && quotient % 2 == 1)) ++quotient;
  return {quotient << exponent};
}

ExactBinary32 product(ExactBinary32 value, std::uint64_t whole) {
  return rounded(value.units * whole, 1);
}

ExactBinary32 sum(ExactBinary32 a, ExactBinary32 b) { return rounded(a.units + b.units, 1); }

// The factors in gCO2e per hour, as decimals, in the order of the questions.
struct DecimalFactor {
  std::uint64_t hundredths;
};
constexpr std::array<DecimalFactor, 4> kFactors = {{{2800}, {532}, {168}, {560}}};

constexpr std::uint64_t kHoursPerDay = 24;
constexpr std::uint64_t kHoursPerYear = 8760;
constexpr std::uint64_t kAroundFrom = 300;
constexpr std::uint64_t kAboveFrom = 700;

}  // namespace

float ExactBinary32::as_float() const {
  return std::ldexp(static_cast<float>(units), -kFractionBits);
}

ExactBinary32 binary32_of_fraction(std::uint64_t numerator, std::uint64_t denominator) {
  return rounded(numerator * kOne, denominator);
}

ExactFigures exact_figures(const std::array<int, 4>& hours) {
  ExactBinary32 hourly{};
  for (std::size_t i = 0; i < hours.size(); ++i) {
    const ExactBinary32 factor = binary32_of_fraction(kFactors[i].hundredths, 100);
    hourly = sum(hourly, product(factor, static_cast<std::uint64_t>(hours[i])));
  }
  const FootprintBand band = hourly.units >= kAboveFrom * kOne    ? FootprintBand::Above
                             : hourly.units >= kAroundFrom * kOne ? FootprintBand::Around
                                                                  : FootprintBand::Below;
  return {hourly, product(hourly, kHoursPerDay), product(hourly, kHoursPerYear), band};
}

}  // namespace quorvane::testing
