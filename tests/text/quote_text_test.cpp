// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/quote_text.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <string>

#include "support/joined_text.h"
#include "support/utf8_of.h"
#include "text/unicode_tables.h"

namespace quorvane {
namespace {

// Texts of the kind a system gives, and what a quoted text makes of them:
// quotes, backslashes, controls, combining marks, joiners, selectors,
// unassigned and private-use code points and bytes that are not UTF-8
// escaped; letters of any script, and characters beyond the Basic
// Multilingual Plane, unchanged.
struct QuotedSample {
  std::string_view name;
  std::string_view text;
  std::string_view quoted;
};

class QuoteText : public ::testing::TestWithParam<QuotedSample> {};

TEST_P(QuoteText, EscapesExactlyWhatCouldNotBeSeen) {
  EXPECT_EQ(quote_text(GetParam().text), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, QuoteText,
    ::testing::Values(
        QuotedSample{"SystemText", "Broken pipe", R"("Broken pipe")"},
        QuotedSample{"Empty", "", R"("")"}, QuotedSample{"Quotes", "say \"hi\"", R"("say \"hi\"")"},
        QuotedSample{"Backslash", "a\\b", R"("a\\b")"},
        QuotedSample{"ControlsWithAShortEscape", std::string_view("\0\t\n\r", 4), R"("\0\t\n\r")"},
        QuotedSample{"OtherControls",
                     "bell\x07"
                     "del\x7F",
                     R"("bell\u{7}del\u{7f}")"},
        QuotedSample{"Apostrophe", "it's", R"("it's")"},
        QuotedSample{"AccentQuotationMarkAndIdeograph", "caf\xC3\xA9 \xE2\x80\x99 \xE6\x97\xA5",
                     "\"caf\xC3\xA9 \xE2\x80\x99 \xE6\x97\xA5\""},
        QuotedSample{"CombiningAcute", "e\xCC\x81", R"("e\u{301}")"},
        QuotedSample{"InvisibleSpaces", "\xC2\xA0\xE2\x80\x8B\xEF\xBB\xBF",
                     R"("\u{a0}\u{200b}\u{feff}")"},
        QuotedSample{"NextLine", "\xC2\x85", R"("\u{85}")"},
        QuotedSample{"LineSeparator", "\xE2\x80\xA8", R"("\u{2028}")"},
        QuotedSample{"NotUtf8", "\xFF", R"("\u{fffd}")"},
        // दे: the vowel sign E (Mn) combines with the consonant before it.
        QuotedSample{"DevanagariVowelSign", "\u0926\u0947", "\"\u0926\\u{947}\""},
        // का: the vowel sign AA is a spacing mark, visible on its own.
        QuotedSample{"DevanagariSpacingVowelSign", "\u0915\u093E", "\"\u0915\u093E\""},
        // फ़ाइल नहीं मिली ("file not found"): the nukta and the anusvara escaped.
        QuotedSample{"HindiSystemText",
                     "\u092B\u093C\u093E\u0907\u0932 \u0928\u0939\u0940\u0902 "
                     "\u092E\u093F\u0932\u0940",
                     "\"\u092B\\u{93c}\u093E\u0907\u0932 \u0928\u0939\u0940\\u{902} "
                     "\u092E\u093F\u0932\u0940\""},
        // ไม่: the tone mark MAI EK.
        QuotedSample{"ThaiToneMark", "\u0E44\u0E21\u0E48", "\"\u0E44\u0E21\\u{e48}\""},
        // ❤ with the emoji presentation selector.
        QuotedSample{"VariationSelector", "\u2764\uFE0F", "\"\u2764\\u{fe0f}\""},
        QuotedSample{"VariationSelectorOutsideTheBasicPlane", "\u8FBB\U000E0100",
                     "\"\u8FBB\\u{e0100}\""},
        // 👩‍💻: woman, zero-width joiner, computer.
        QuotedSample{"ZeroWidthJoiner", "\U0001F469\u200D\U0001F4BB",
                     "\"\U0001F469\\u{200d}\U0001F4BB\""},
        // ｶﾞ: the half-width voiced sound mark is a letter that extends a grapheme.
        QuotedSample{"HalfWidthVoicedSoundMark", "\uFF76\uFF9E", "\"\uFF76\\u{ff9e}\""},
        QuotedSample{"Unassigned", "a\u0378b", "\"a\\u{378}b\""},
        QuotedSample{"UnassignedPlane", "\U00040000", "\"\\u{40000}\""},
        QuotedSample{"PrivateUse", "\uE000", "\"\\u{e000}\""},
        QuotedSample{"PrivateUsePlane", "\U0010FFFD", "\"\\u{10fffd}\""},
        QuotedSample{"IdeographicSpaceAndParagraphSeparator", "\u3000\u2029",
                     "\"\\u{3000}\\u{2029}\""},
        // ßЖΩक and 한: letters, the last from the Hangul block given as one range.
        QuotedSample{"NonAsciiLetters", "\u00DF\u0416\u03A9\u0915 \uD55C",
                     "\"\u00DF\u0416\u03A9\u0915 \uD55C\""},
        // 😀 and 𠮷, the latter inside the CJK block given as one range.
        QuotedSample{"OutsideTheBasicPlane", "\U0001F600\U00020BB7", "\"\U0001F600\U00020BB7\""},
        // A surrogate has no UTF-8 form: its three bytes are three bad bytes.
        QuotedSample{"EncodedSurrogate", "\xED\xA0\x80", R"("\u{fffd}\u{fffd}\u{fffd}")"}),
    [](const ::testing::TestParamInfo<QuotedSample>& sample) {
      return std::string(sample.param.name);
    });

constexpr auto kEscaped = unpacked(unicode::kEscapedInQuotedText);

// What a quoted text should hold for `c` alone, from the table itself.
std::string expected_quote_of(char32_t c) {
  switch (c) {
    case U'"': return R"(\")";
    case U'\\': return R"(\\)";
    case U'\0': return R"(\0)";
    case U'\t': return R"(\t)";
    case U'\n': return R"(\n)";
    case U'\r': return R"(\r)";
    default: break;
  }
  if (!in_ranges(kEscaped, c)) {
    return utf8_of(c);
  }
  std::array<char, 8> hex{};
  const auto end = std::to_chars(hex.begin(), hex.end(), static_cast<unsigned>(c), 16).ptr;
  return "\\u{" + std::string(hex.data(), end) + "}";
}

// Every scalar value, between ASCII letters so that the plain-ASCII fast path
// has to stop and start again around it.
TEST(QuoteText, FollowsTheEscapeTableForEveryCodePoint) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    ASSERT_EQ(quote_text("a" + utf8_of(c) + "b"), "\"a" + expected_quote_of(c) + "b\"")
        << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace quorvane
