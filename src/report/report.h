// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

// Prints the hourly, daily and yearly figures (report/figures.h) and the
// advice for the band.
void print_report(std::string_view name, float hourly, std::int32_t smartphone_hours);

}  // namespace quorvane
