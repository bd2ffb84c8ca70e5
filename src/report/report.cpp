// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "report/report.h"

#include "console/print_message.h"
#include "report/advice.h"
#include "report/figures.h"
#include "report/report_text.h"

namespace quorvane {

// Works out all the figures from the hourly one, prints them, and lets their band choose the
// advice that follows.
void print_report(std::string_view name, float hourly, std::int32_t smartphone_hours) {
  const Figures figures = figures_of(hourly);
  using namespace report_text;
  print_message(kHourlyBeforeName, name, kHourlyBeforeFigure, figures.hourly, kAfterFigure);
  print_message(kDailyBeforeFigure, figures.daily, kAfterFigure);
  print_message(kYearlyBeforeFigure, figures.yearly, kAfterYearlyFigure);

  const Advice advice = advice_for(figures.band);
  // An hourly 650 is Around, so the hours are printed; 299 is Below, whose empty before_hours
  // leaves smartphone_hours unused.
  if (advice.names_hours()) {
    print_message(advice.before_name, name, advice.before_hours, smartphone_hours, advice.end);
  } else {
    print_message(advice.before_name, name, advice.end);
  }
}

}  // namespace quorvane
