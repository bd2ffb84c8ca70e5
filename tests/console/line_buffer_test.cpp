// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/line_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::testing {
namespace {

// Pieces appended across the move out of place and several growths of the
// block come out whole and in order, whatever their sizes.
TEST(LineBuffer, KeepsEveryByteAcrossGrowth) {
  constexpr std::size_t kInPlace = LineBuffer::kHeldInPlace;
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, kInPlace, kInPlace + 1,
                                  std::size_t{4093}, std::size_t{12288}, std::size_t{12289}}) {
    SCOPED_TRACE(piece);
    LineBuffer line;
    std::string expected;
    for (int i = 0; expected.size() < 300'000; ++i) {
      const std::string bytes(piece, static_cast<char>('a' + i % 26));
      line.append(bytes);
      expected += bytes;
      ASSERT_EQ(line.size(), expected.size());
    }
    EXPECT_EQ(line.view(), expected);
  }
}

TEST(LineBuffer, StartsEmptyAndTakesNothing) {
  LineBuffer line;
  EXPECT_TRUE(line.empty());
  line.append("");
  EXPECT_EQ(line.view(), "");
}

TEST(LineBuffer, KeepsOnlyAStretchOfItsOwnText) {
  LineBuffer line;
  line.append("  two words \r\n");
  line.keep_only(line.view().substr(2, 9));
  EXPECT_EQ(line.view(), "two words");
  line.keep_only(line.view().substr(0, 0));
  EXPECT_TRUE(line.empty());
}

TEST(LineBuffer, TruncatesAndClearsWithoutLosingWhatIsAppendedNext) {
  LineBuffer line;
  line.append("first line\n");
  line.truncate(5);
  EXPECT_EQ(line.view(), "first");
  line.truncate(50);
  EXPECT_EQ(line.view(), "first");
  line.clear();
  EXPECT_TRUE(line.empty());
  line.append("second\n");
  EXPECT_EQ(line.view(), "second\n");
}

}  // namespace
}  // namespace quorvane::testing
