#include "text/code_point_ranges.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorvane
