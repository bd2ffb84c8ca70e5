// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The three advice texts, each split where the name goes in; the Above and
// Around ones also where the smartphone hours go in. The Below one names no
// hours.

#include <string_view>

#include "report/figures.h"

namespace quorvane::advice {

inline constexpr std::string_view kAboveBeforeName = "Dear ";
inline constexpr std::string_view kAboveBeforeHours =
    R"(, your carbon footprints is above the global average.

You use your smartphone for )";
inline constexpr std::string_view kAboveEnd = R"( hours.

Consider doing the following to reduce your carbon footprints:

1. Use apps like minimalist phone to reduce distractions and phone usage time.

2. Try limiting screen time by setting daily limits or enabling 'Do Not Disturb' mode.

3. Reduce screen brightness to save energy.

4. Use Wi-Fi instead of mobile data when possible, as Wi-Fi is more energy-efficient.

5. Use energy-efficient charging techniques like charging during off-peak hours or using a smart charger.

6. Support or invest in renewable energy companies like Tesla to get carbon credits.

7. Engage in climate change initiatives like community cleaning to reduce screen time by engaging in outdoor activities.


)";

inline constexpr std::string_view kAroundBeforeName = "Dear ";
// The apostrophe of "there’s" is U+2019.
inline constexpr std::string_view kAroundBeforeHours = R"(,

Your carbon footprint is around the global average. While this is a good start, there’s always room for improvement to make a positive environmental impact.

You use your smartphone for )";
inline constexpr std::string_view kAroundEnd =
    R"( hours. Consider taking these small but effective steps to further reduce your carbon footprint:

1. Use apps like minimalist phone to enhance productivity and reduce unnecessary screen time.
2. Set daily screen time limits to ensure you're using your phone efficiently.
3. Reduce your screen brightness to save energy while extending battery life.
4. Whenever possible, use Wi-Fi instead of mobile data since Wi-Fi consumes less energy.
5. Adopt energy-efficient charging habits, like unplugging your charger when the battery is full or using smart chargers.
6. Explore supporting renewable energy companies or projects, which can offset your footprint.
7. Balance screen time with outdoor activities, such as volunteering for climate initiatives or participating in community events.

Even small changes can make a big difference over time!
)";

inline constexpr std::string_view kBelowBeforeName = "Great! Dear ";
// The text ends with a line of twelve spaces, kept out of the raw literal
// where an editor would strip it.
inline constexpr std::string_view kBelowEnd =
    R"(, Your carbon footprints are below the global average.

Here are some additional ways to reduce your carbon footprint:

1. Consider switching to an energy-efficient laptop or device.

2. Turn off devices when not in use to save energy.

3. Use energy-saving settings like 'sleep' mode or 'battery saver' mode on your devices.

4. Encourage others to reduce their screen time and switch to greener energy sources.

)"
    "            \n";

}  // namespace quorvane::advice

namespace quorvane {

// One band's advice in its pieces: the name goes between the first two, the
// smartphone hours between the last two. An advice without hours has no
// piece before them.
struct Advice {
  std::string_view before_name;
  std::string_view before_hours;
  std::string_view end;

  [[nodiscard]] constexpr bool names_hours() const { return !before_hours.empty(); }
};

constexpr Advice advice_for(FootprintBand band) {
  switch (band) {
    case FootprintBand::Above:
      return {advice::kAboveBeforeName, advice::kAboveBeforeHours, advice::kAboveEnd};
    case FootprintBand::Around:
      return {advice::kAroundBeforeName, advice::kAroundBeforeHours, advice::kAroundEnd};
    case FootprintBand::Below: break;
  }
  return {advice::kBelowBeforeName, {}, advice::kBelowEnd};
}

}  // namespace quorvane
