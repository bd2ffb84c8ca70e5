// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/binary32.h"

namespace quorvane {

// The devices asked about, in the order of the questions and of the sum,
// with their emission factors in gCO2e per hour of use. Only 28.0 is exact
// in binary32; the others are the nearest binary32 values.
struct DeviceCatalogue {
  static constexpr std::size_t kSize = 4;
  static constexpr std::array<std::string_view, kSize> device_names = {
      "Laptop", "Smartphone", "Earphone, Airpod or Headset", "Wifi"};
  static constexpr std::array<float, kSize> factors = {28.0F, 5.32F, 1.68F, 5.6F};
  // The smartphone's place: its hours are the ones the advice names. Told by
  // position, not by name, so that renaming the device keeps them.
  static constexpr std::size_t kSmartphonePosition = 1;
  static_assert(kSmartphonePosition < kSize);
};

// One row of the catalogue.
struct DeviceEntry {
  std::string_view device_name;
  float factor;
};

constexpr DeviceEntry device_entry(std::size_t position) {
  return {DeviceCatalogue::device_names[position], DeviceCatalogue::factors[position]};
}

// The hourly total grows by one device's share, in binary32: the product
// is rounded before it is added, and the sum is rounded again.
constexpr float add_share(float hourly_total, std::int32_t hours, float factor) {
  const float share = rounded_to_binary32(static_cast<float>(hours) * factor);
  return rounded_to_binary32(hourly_total + share);
}

}  // namespace quorvane
