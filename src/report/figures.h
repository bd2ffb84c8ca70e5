// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The figures of a report, worked out in one place for the program, the
// page's account of them (web/program_constants.cpp) and the tests: the
// hourly figure from the hours of each device, the daily and yearly figures
// from it, and its band against the global average.

#include <array>
#include <cstddef>
#include <cstdint>

#include "report/binary32.h"

namespace quorvane {

inline constexpr float kHoursPerDay = 24.0F;
inline constexpr float kHoursPerYear = 8760.0F;
inline constexpr float kAboveAverageMin = 700.0F;
inline constexpr float kAroundAverageMin = 300.0F;

enum class FootprintBand { Below, Around, Above };

// Where an hourly figure stands against the global average. Figures from 550
// up to 700 get the Around advice too: telling someone at 600 gCO2e an hour
// that they are below the global average would be wrong.
constexpr FootprintBand classify_footprint(float hourly) {
  QUORVANE_BINARY32_ARITHMETIC
  if (hourly >= kAboveAverageMin) return FootprintBand::Above;
  if (hourly >= kAroundAverageMin) return FootprintBand::Around;
  return FootprintBand::Below;
}

// The hourly figure grows by one device's share, in binary32: the product
// is rounded before it is added, and the sum is rounded again.
constexpr float add_share(float hourly, std::int32_t hours, float factor) {
  QUORVANE_BINARY32_ARITHMETIC
  const float share = rounded_to_binary32(static_cast<float>(hours) * factor);
  return rounded_to_binary32(hourly + share);
}

// The hourly figure for `hours` a day of each device of `catalogue` (rows
// with a `factor`), added in the catalogue's order: another order, or a
// wider sum rounded once, can give another last bit.
template <typename Entry, std::size_t kDevices>
constexpr float hourly_of(const std::array<Entry, kDevices>& catalogue,
                          const std::array<std::int32_t, kDevices>& hours) {
  float hourly = 0.0F;
  for (std::size_t position = 0; position < kDevices; ++position) {
    hourly = add_share(hourly, hours[position], catalogue[position].factor);
  }
  return hourly;
}

struct Figures {
  float hourly;
  float daily;
  float yearly;
  FootprintBand band;
};

// Each figure is one binary32 product of the hourly figure; the yearly one
// is not the daily figure times 365.
constexpr Figures figures_of(float hourly) {
  QUORVANE_BINARY32_ARITHMETIC
  return {hourly, rounded_to_binary32(hourly * kHoursPerDay),
          rounded_to_binary32(hourly * kHoursPerYear), classify_footprint(hourly)};
}

}  // namespace quorvane
