// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/white_space.h"

#include <gtest/gtest.h>

#include <string>

#include "support/utf8_of.h"
#include "text/unicode_tables.h"

namespace quorvane {
namespace {

// Holds trimming and classification to two separate lists: the characters written out here, and
// the range table of the program. Trimming must strip the listed characters from both ends, leave
// those between other characters, and keep everything else. The classifier must agree with the
// table at every code point.
constexpr char32_t kWhiteSpace[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                                    0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                    0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                    0x2029, 0x202F, 0x205F, 0x3000};

TEST(TrimWhiteSpace, RemovesEachOfTheTwentyFiveFromBothEnds) {
  for (const char32_t c : kWhiteSpace) {
    const std::string space = utf8_of(c);
    EXPECT_EQ(trim_white_space(space + space + "a " + space + "b" + space), "a " + space + "b")
        << "U+" << std::hex << static_cast<unsigned>(c);
    // Text made up of white space alone trims to nothing.
    EXPECT_EQ(trim_white_space(space), "");
  }
}

// Every other character up to U+3000, and the usual suspects beyond it, stays.
TEST(TrimWhiteSpace, KeepsEverythingElse) {
  const std::u32string others = U"\x1C\x1D\x1E\x1F\x200B\x200C\x200D\x2060\xFEFF\x180E\xFF39";
  for (char32_t c = 0; c <= 0x3001; ++c) {
    if (std::find(std::begin(kWhiteSpace), std::end(kWhiteSpace), c) != std::end(kWhiteSpace) ||
        (c >= 0xD800 && c <= 0xDFFF)) {
      continue;
    }
    const std::string text = utf8_of(c);
    ASSERT_EQ(trim_white_space(text), text) << "U+" << std::hex << static_cast<unsigned>(c);
  }
  for (const char32_t c : others) {
    EXPECT_EQ(trim_white_space(" " + utf8_of(c) + " "), utf8_of(c));
  }
}

TEST(TrimWhiteSpace, ResultIsAViewOfTheSameText) {
  const std::string text = "  inner  space  ";
  const auto trimmed = trim_white_space(text);
  EXPECT_EQ(trimmed, "inner  space");
  // Two leading spaces are dropped, so the view must begin two bytes into `text`; a copy would
  // have another address.
  EXPECT_EQ(trimmed.data(), text.data() + 2);
}

// Every code point, the ASCII ones through the flags built from the table.
TEST(IsWhiteSpace, FollowsTheWhiteSpaceTableForEveryCodePoint) {
  // Surrogates need no skipping here, as the code point is passed directly and not encoded as
  // UTF-8.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(is_white_space(c), in_ranges(unicode::kWhiteSpace, c))
        << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace quorvane
