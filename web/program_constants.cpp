// SPDX-License-Identifier: MIT

// Writes, as JSON on standard output, the program's own constants that the
// page shows in its account of how the figures are worked out and uses for
// its scale: the device catalogue with its factors, the hours of a day and
// of a year, the bands' lower edges, and a worked example, all computed and
// rendered with the program's own code. The page's build runs it, so a
// change in the catalogue or the report changes the page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "main/device_catalogue.h"
#include "report/report.h"
#include "text/render_float.h"

namespace {

using quorvane::DeviceCatalogue;

// The example the page works through: three hours of the first device (the
// laptop) and two of the last (Wi-Fi), which shows single precision at work.
constexpr std::array<std::int32_t, DeviceCatalogue::kSize> kExampleHours = {3, 0, 0, 2};
// The hours the questions accept at most, for the largest figure there is.
constexpr std::int32_t kMostHours = 24;

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out + '"';
}

std::string figure(float value) { return quoted(quorvane::render_float(value).view()); }

float hourly_for(const std::array<std::int32_t, DeviceCatalogue::kSize>& hours) {
  float hourly = 0.0F;
  for (std::size_t position = 0; position < DeviceCatalogue::kSize; ++position) {
    hourly = quorvane::add_share(hourly, hours[position], DeviceCatalogue::factors[position]);
  }
  return hourly;
}

}  // namespace

int main() {
  std::cout << "{\"devices\": [";
  for (std::size_t position = 0; position < DeviceCatalogue::kSize; ++position) {
    const quorvane::DeviceEntry device = quorvane::device_entry(position);
    std::cout << (position == 0 ? "" : ", ") << "{\"name\": " << quoted(device.device_name)
              << ", \"factor\": " << figure(device.factor) << "}";
  }
  const float example = hourly_for(kExampleHours);
  std::array<std::int32_t, DeviceCatalogue::kSize> most{};
  most.fill(kMostHours);
  std::cout << "],\n \"hoursPerDay\": " << figure(quorvane::HOURS_PER_DAY)
            << ", \"hoursPerYear\": " << figure(quorvane::HOURS_PER_YEAR)
            << ",\n \"aroundFrom\": " << figure(quorvane::AROUND_AVERAGE_MIN)
            << ", \"aboveFrom\": " << figure(quorvane::ABOVE_AVERAGE_MIN)
            << ",\n \"largestHourly\": " << figure(hourly_for(most))
            << ",\n \"example\": {\"hours\": [";
  for (std::size_t position = 0; position < DeviceCatalogue::kSize; ++position) {
    std::cout << (position == 0 ? "" : ", ") << kExampleHours[position];
  }
  std::cout << "], \"hourly\": " << figure(example)
            << ", \"daily\": " << figure(example * quorvane::HOURS_PER_DAY)
            << ", \"yearly\": " << figure(example * quorvane::HOURS_PER_YEAR) << "}}\n";
  return 0;
}
