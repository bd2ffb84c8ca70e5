// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The report's three figure lines, the pieces around the name and the
// figures (the page reads reports by them too).

#include <string_view>

namespace quorvane::report_text {

inline constexpr std::string_view kHourlyBeforeName = "\n";
inline constexpr std::string_view kHourlyBeforeFigure = ", your hourly carbon emissions is ";
inline constexpr std::string_view kDailyBeforeFigure = "Your daily carbon emissions is ";
inline constexpr std::string_view kYearlyBeforeFigure = "Your yearly carbon emissions is ";
inline constexpr std::string_view kAfterFigure = " gCO2e.\n";
// The yearly line leaves an empty line before the advice.
inline constexpr std::string_view kAfterYearlyFigure = " gCO2e.\n\n";

}  // namespace quorvane::report_text
