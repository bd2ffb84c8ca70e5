// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace quorvane {
namespace {

// Decodes by arithmetic and then asks whether the value is a Unicode scalar
// value that needed this many bytes: a different route from the program's
// table of second-byte ranges.
bool reference_well_formed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
      length = 1;
      value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      value = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    constexpr std::uint32_t kFewestForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kFewestForLength[length] || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

TEST(Utf8, AgreesWithTheReferenceOnEverySequenceOfUpToThreeBytes) {
  std::string bytes;
  for (std::uint32_t n = 0; n < (1U << 24); ++n) {
    bytes = {static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
    for (std::size_t skip = 0; skip < 3; ++skip) {
      const std::string_view tail = std::string_view(bytes).substr(skip);
      if (skip > 0 && (n >> (8 * (3 - skip))) != 0) continue;  // shorter ones once each
      ASSERT_EQ(utf8::is_well_formed(tail), reference_well_formed(tail)) << std::hex << n;
    }
  }
}

TEST(Utf8, AgreesWithTheReferenceOnFourByteSequences) {
  for (std::uint32_t lead = 0xF0; lead <= 0xF7; ++lead) {
    for (std::uint32_t rest = 0; rest < (1U << 24); rest += 97) {
      const std::string bytes = {static_cast<char>(lead), static_cast<char>(rest >> 16),
                                 static_cast<char>(rest >> 8), static_cast<char>(rest)};
      ASSERT_EQ(utf8::is_well_formed(bytes), reference_well_formed(bytes))
          << std::hex << lead << rest;
    }
  }
}

// The public decoder stress test. The copy here carries U+FFFD where the
// original has its malformed bytes, so every line is well-formed: it checks
// the boundary cases of valid sequences, and the sweeps above the rest.
TEST(Utf8, AcceptsEveryLineOfTheStressTestFile) {
  std::ifstream file(QUORVANE_TEST_DATA "/UTF-8-test.txt", std::ios::binary);
  ASSERT_TRUE(file) << "test data missing";
  std::string line;
  int lines = 0;
  while (std::getline(file, line)) {
    ++lines;
    ASSERT_TRUE(reference_well_formed(line)) << "line " << lines;
    EXPECT_TRUE(utf8::is_well_formed(line)) << "line " << lines << ": " << line;
  }
  EXPECT_GT(lines, 200);
}

TEST(Utf8, DecodesForwardAndBackward) {
  const std::string_view text = "a\xC3\xA9\xE2\x80\x99\xF0\x9F\x98\x80";
  std::size_t at = 0;
  EXPECT_EQ(utf8::decode_next(text, at), U'a');
  EXPECT_EQ(utf8::decode_next(text, at), U'\u00E9');
  EXPECT_EQ(utf8::decode_next(text, at), U'\u2019');
  EXPECT_EQ(utf8::decode_next(text, at), U'\U0001F600');
  EXPECT_EQ(at, text.size());
  std::size_t end = text.size();
  EXPECT_EQ(utf8::decode_previous(text, end), U'\U0001F600');
  EXPECT_EQ(utf8::decode_previous(text, end), U'\u2019');
  EXPECT_EQ(utf8::decode_previous(text, end), U'\u00E9');
  EXPECT_EQ(utf8::decode_previous(text, end), U'a');
  EXPECT_EQ(end, 0U);
}

}  // namespace
}  // namespace quorvane
