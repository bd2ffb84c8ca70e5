// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/code_point_ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace quorvane {
namespace {

// The search itself, at the edges of the ranges and outside them all.
TEST(CodePointRanges, InRangesFindsTheEdgesOfEachRange) {
  constexpr CodePointRange kRanges[] = {{0x10, 0x10}, {0x20, 0x2F}, {0x10FFFF, 0x10FFFF}};
  static_assert(are_sorted_and_apart(kRanges));
  for (const char32_t inside : {U'\x10', U'\x20', U'\x2F', U'\x10FFFF'}) {
    EXPECT_TRUE(in_ranges(kRanges, inside)) << std::hex << static_cast<unsigned>(inside);
  }
  for (const char32_t outside : {U'\x0', U'\xF', U'\x11', U'\x1F', U'\x30', U'\x10FFFE'}) {
    EXPECT_FALSE(in_ranges(kRanges, outside)) << std::hex << static_cast<unsigned>(outside);
  }
  constexpr CodePointRange kTouching[] = {{0x10, 0x1F}, {0x20, 0x2F}};
  static_assert(!are_sorted_and_apart(kTouching));
  constexpr CodePointRange kReversed[] = {{0x20, 0x10}};
  static_assert(!are_sorted_and_apart(kReversed));
}

// The same ranges packed, with numbers of one, two and three bytes, and
// what makes a packed table not what it says.
TEST(CodePointRanges, PackedRangesUnpackToTheRanges) {
  constexpr PackedRanges<3, 8> kPacked{{0x10, 0x00, 0x0E, 0x0F, 0xCE, 0xFF, 0x43, 0x00}, 18};
  static_assert(unpacks_whole(kPacked));
  constexpr auto kRanges = unpacked(kPacked);
  constexpr CodePointRange kExpected[] = {{0x10, 0x10}, {0x20, 0x2F}, {0x10FFFF, 0x10FFFF}};
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    EXPECT_EQ(kRanges[i].first, kExpected[i].first) << i;
    EXPECT_EQ(kRanges[i].last, kExpected[i].last) << i;
  }
  const auto at_run_time = unpack_at_run_time(kPacked);
  EXPECT_TRUE(std::equal(
      at_run_time.begin(), at_run_time.end(), kRanges.begin(),
      [](CodePointRange a, CodePointRange b) { return a.first == b.first && a.last == b.last; }));

  static_assert(!unpacks_whole(PackedRanges<3, 8>{kPacked.bytes, 17}));
  static_assert(!unpacks_whole(
      PackedRanges<3, 9>{{0x10, 0x00, 0x0E, 0x0F, 0xCE, 0xFF, 0x43, 0x00, 0x00}, 18}));
  // One code point, U+110000: past the end of Unicode's code space.
  static_assert(!unpacks_whole(PackedRanges<1, 4>{{0x80, 0x80, 0x44, 0x00}, 1}));
}

}  // namespace
}  // namespace quorvane
