// SPDX-License-Identifier: MIT

#include "text/quote_text.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct QuoteCase {
  std::string_view text;
  std::string_view quoted;
};

class QuoteText : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteText, EscapesWhatCouldNotBeSeen) {
  EXPECT_EQ(quote_text(GetParam().text), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuoteText,
    ::testing::Values(QuoteCase{"Broken pipe", R"("Broken pipe")"}, QuoteCase{"", R"("")"},
                      QuoteCase{"say \"hi\"", R"("say \"hi\"")"}, QuoteCase{"a\\b", R"("a\\b")"},
                      QuoteCase{std::string_view("\0\t\n\r", 4), R"("\0\t\n\r")"},
                      QuoteCase{"bell\x07"
                                "del\x7F",
                                R"("bell\u{7}del\u{7f}")"},
                      QuoteCase{"it's", R"("it's")"},
                      QuoteCase{"caf\xC3\xA9 \xE2\x80\x99 \xE6\x97\xA5",
                                "\"caf\xC3\xA9 \xE2\x80\x99 \xE6\x97\xA5\""},
                      QuoteCase{"e\xCC\x81", R"("e\u{301}")"},  // combining acute
                      QuoteCase{"\xC2\xA0\xE2\x80\x8B\xEF\xBB\xBF", R"("\u{a0}\u{200b}\u{feff}")"},
                      QuoteCase{"\xC2\x85", R"("\u{85}")"},
                      QuoteCase{"\xE2\x80\xA8", R"("\u{2028}")"},
                      QuoteCase{"\xFF", R"("\u{fffd}")"}));

}  // namespace
}  // namespace quorvane
