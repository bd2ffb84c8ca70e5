// SPDX-License-Identifier: MIT

#include "report/report.h"

#include "console/print_message.h"
#include "report/advice.h"
#include "report/figures.h"

namespace quorvane {

void print_report(std::string_view name, float hourly, std::int32_t smartphone_hours) {
  const Figures figures = figures_of(hourly);
  print_message("\n", name, ", your hourly carbon emissions is ", figures.hourly, " gCO2e.\n");
  print_message("Your daily carbon emissions is ", figures.daily, " gCO2e.\n");
  print_message("Your yearly carbon emissions is ", figures.yearly, " gCO2e.\n\n");

  const Advice advice = advice_for(figures.band);
  if (advice.names_hours()) {
    print_message(advice.before_name, name, advice.before_hours, smartphone_hours, advice.end);
  } else {
    print_message(advice.before_name, name, advice.end);
  }
}

}  // namespace quorvane
