// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

enum class FootprintBand { Below, Around, Above };

// Where an hourly total stands against the global average.
FootprintBand classify_footprint(float hourly_total);

// Prints the hourly, daily and yearly figures and the advice for the band.
void print_report(std::string_view name, float hourly_total, std::int32_t smartphone_hours);

}  // namespace quorvane
