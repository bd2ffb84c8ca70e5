// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The digit writers the platform files use directly, at the widths they
// use them: a Windows error code (a DWORD), a stack address in sixteen
// hexadecimal digits, an offset in as few as it takes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>

#include "text/decimal_digits.h"
#include "text/hexadecimal_digits.h"

namespace quorvane {
namespace {

template <typename Integer>
std::string decimal(Integer value) {
  std::array<char, 24> room{};
  char* const end = room.data() + room.size();
  const char* const first = write_integer_before(end, value);
  return std::string(first, static_cast<std::size_t>(end - first));
}

std::string hexadecimal(std::uint64_t value, std::size_t least) {
  std::array<char, 24> room{};
  char* const end = room.data() + room.size();
  const char* const first = write_hexadecimal_digits_before(end, value, least);
  return std::string(first, static_cast<std::size_t>(end - first));
}

TEST(WriteIntegerBefore, TakesEveryWidthAndSign) {
  EXPECT_EQ(decimal(std::numeric_limits<std::uint32_t>::max()), "4294967295");
  EXPECT_EQ(decimal(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(decimal(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(decimal(std::int8_t{-128}), "-128");
  EXPECT_EQ(decimal(0U), "0");
}

TEST(WriteHexadecimalDigitsBefore, LowerCaseWithAtLeastTheDigitsAskedFor) {
  const std::tuple<std::uint64_t, std::size_t, std::string_view> cases[] = {
      {0, 1, "0"},
      {0xa0, 1, "a0"},
      {0x10FFFF, 1, "10ffff"},
      {0x1234, 16, "0000000000001234"},
      {std::numeric_limits<std::uint64_t>::max(), 16, "ffffffffffffffff"},
      {0xDEADBEEF, 4, "deadbeef"},
      {0, 3, "000"},
  };
  for (const auto& [value, least, text] : cases) {
    EXPECT_EQ(hexadecimal(value, least), text) << value << ", at least " << least;
  }
}

}  // namespace
}  // namespace quorvane
