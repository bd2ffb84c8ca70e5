// SPDX-License-Identifier: MIT

#include "report/report.h"

#include "console/print_message.h"
#include "report/advice.h"
#include "report/binary32.h"

namespace quorvane {

// Totals from 550 up to 700 get the Around advice too: telling someone at
// 600 gCO2e an hour that they are below the global average would be wrong.
FootprintBand classify_footprint(float hourly_total) {
  if (hourly_total >= ABOVE_AVERAGE_MIN) {
    return FootprintBand::Above;
  }
  if (hourly_total >= AROUND_AVERAGE_MIN) {
    return FootprintBand::Around;
  }
  return FootprintBand::Below;
}

void print_report(std::string_view name, float hourly_total, std::int32_t smartphone_hours) {
  const float daily_total = rounded_to_binary32(hourly_total * HOURS_PER_DAY);
  // Not the daily figure times 365.
  const float yearly_total = rounded_to_binary32(hourly_total * HOURS_PER_YEAR);
  print_message("\n", name, ", your hourly carbon emissions is ", hourly_total, " gCO2e.\n");
  print_message("Your daily carbon emissions is ", daily_total, " gCO2e.\n");
  print_message("Your yearly carbon emissions is ", yearly_total, " gCO2e.\n\n");

  switch (classify_footprint(hourly_total)) {
    case FootprintBand::Above:
      print_message(advice::kAboveBeforeName, name, advice::kAboveBeforeHours, smartphone_hours,
                    advice::kAboveEnd);
      break;
    case FootprintBand::Around:
      print_message(advice::kAroundBeforeName, name, advice::kAroundBeforeHours, smartphone_hours,
                    advice::kAroundEnd);
      break;
    case FootprintBand::Below:
      print_message(advice::kBelowBeforeName, name, advice::kBelowEnd);
      break;
  }
}

}  // namespace quorvane
