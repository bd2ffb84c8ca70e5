// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

// The report's figures and bands. The page's account of how the figures are
// worked out is generated from these (web/program_constants.cpp).
inline constexpr float HOURS_PER_DAY = 24.0F;
inline constexpr float HOURS_PER_YEAR = 8760.0F;
inline constexpr float ABOVE_AVERAGE_MIN = 700.0F;
inline constexpr float AROUND_AVERAGE_MIN = 300.0F;

enum class FootprintBand { Below, Around, Above };

// Where an hourly total stands against the global average.
FootprintBand classify_footprint(float hourly_total);

// Prints the hourly, daily and yearly figures and the advice for the band.
void print_report(std::string_view name, float hourly_total, std::int32_t smartphone_hours);

}  // namespace quorvane
