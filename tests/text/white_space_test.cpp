// SPDX-License-Identifier: MIT

#include "text/white_space.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

constexpr char32_t kWhiteSpace[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                                    0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                    0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                    0x2029, 0x202F, 0x205F, 0x3000};

TEST(TrimWhiteSpace, RemovesEachOfTheTwentyFiveFromBothEnds) {
  for (const char32_t c : kWhiteSpace) {
    const std::string space = utf8_of(c);
    EXPECT_EQ(trim_white_space(space + space + "a " + space + "b" + space), "a " + space + "b")
        << "U+" << std::hex << static_cast<unsigned>(c);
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
  EXPECT_EQ(trimmed.data(), text.data() + 2);
}

}  // namespace
}  // namespace quorvane
