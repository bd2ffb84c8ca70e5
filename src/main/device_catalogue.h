// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvane {

// One device asked about: its name as the questions print it, and its
// emission factor in gCO2e per hour of use.
struct DeviceEntry {
  std::string_view device_name;
  float factor;
};

// The devices, in the order of the questions and of the sum. Only 28.0 is
// exact in binary32; the other factors are the nearest binary32 values.
inline constexpr std::array<DeviceEntry, 4> kDeviceCatalogue = {{
    {"Laptop", 28.0F},
    {"Smartphone", 5.32F},
    {"Earphone, Airpod or Headset", 1.68F},
    {"Wifi", 5.6F},
}};

// The hours a day given for each device, in catalogue order (0: not used).
using DeviceHours = std::array<std::int32_t, kDeviceCatalogue.size()>;

// The smartphone's place: its hours are the ones the advice names. Told by
// position, not by name, so that renaming the device keeps them.
inline constexpr std::size_t kSmartphonePosition = 1;
static_assert(kSmartphonePosition < kDeviceCatalogue.size());

}  // namespace quorvane
