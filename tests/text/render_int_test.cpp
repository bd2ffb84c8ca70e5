// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/render_int.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvane {
namespace {

// Checks the text of render_int at zero, for small values of either sign and at both ends of the
// 32-bit range, where the minimum has no positive counterpart.
TEST(RenderInt, PlainDecimalWithSignForNegatives) {
  const std::pair<std::int32_t, std::string_view> cases[] = {
      {0, "0"},
      {8, "8"},
      {24, "24"},
      {-7, "-7"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(render_int(value).view(), text);
  }
}

}  // namespace
}  // namespace quorvane
