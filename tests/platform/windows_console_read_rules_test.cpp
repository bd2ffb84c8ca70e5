// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "platform/windows_console_read_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::console_input {
namespace {

struct ReadCase {
  char16_t held_before;  // what the read before left held
  std::u16string delivered;
  bool aborted;  // the console reported the read as aborted
  Settled outcome;
  std::u16string text;  // the units to convert, the held one in front
  char16_t held_after;
};

class ConsoleRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConsoleRead, SettlesAsTheConsoleRulesSay) {
  const ReadCase& c = GetParam();
  ConsoleReadState<char16_t> state{c.held_before};
  std::u16string units(1 + c.delivered.size(), u'?');
  const std::size_t held = put_held_unit(state, std::span{units});
  units.replace(held, c.delivered.size(), c.delivered);
  units.resize(held + c.delivered.size());
  const auto settled =
      settle_console_read(std::span<const char16_t>{units}, c.delivered.size(), c.aborted, state);
  EXPECT_EQ(settled.outcome, c.outcome);
  EXPECT_EQ(units.substr(0, settled.count), c.text);
  EXPECT_EQ(state.held_high_surrogate, c.held_after);
}

constexpr char16_t kHigh = 0xD83D;  // U+1F600 is D83D DE00
constexpr char16_t kOther = 0xD83E;

INSTANTIATE_TEST_SUITE_P(
    Reads, ConsoleRead,
    ::testing::Values(
        ReadCase{0, u"yes\r\n", false, Settled::Text, u"yes\r\n", 0},
        ReadCase{0, u"\x1A", false, Settled::EndOfInput, u"", 0},        // Ctrl+Z on an empty line
        ReadCase{0, u"yes\x1A", false, Settled::Text, u"yes", 0},        // its line goes on
        ReadCase{0, u"\x1A\r\n", false, Settled::Text, u"\x1A\r\n", 0},  // not last: a unit
        ReadCase{0, u"Zo\u00EB\r\n", false, Settled::Text, u"Zo\u00EB\r\n", 0},
        ReadCase{0, u"a\xD83D", false, Settled::Text, u"a", kHigh},  // held for the next read
        ReadCase{0, u"\xD83D", false, Settled::ReadAgain, u"", kHigh},
        ReadCase{kHigh, u"\xDE00\r\n", false, Settled::Text, u"\xD83D\xDE00\r\n", 0},  // joined
        ReadCase{0, u"\xD83D\xDE00\r\n", false, Settled::Text, u"\xD83D\xDE00\r\n", 0},
        ReadCase{0, u"\xDE00x", false, Settled::UnpairedSurrogate, u"", 0},  // a low one alone
        ReadCase{0, u"\xD83Dx\r\n", false, Settled::UnpairedSurrogate, u"", 0},
        ReadCase{kHigh, u"x\r\n", false, Settled::UnpairedSurrogate, u"", 0},
        // The held unit meets Ctrl+Z or another high surrogate: it is not
        // held again, and has no partner.
        ReadCase{kHigh, u"\x1A", false, Settled::UnpairedSurrogate, u"", 0},
        ReadCase{kHigh, u"\xD83E", false, Settled::UnpairedSurrogate, u"", 0},
        ReadCase{0, u"a\xD83E\x1A", false, Settled::Text, u"a", kOther},
        // A read of nothing: Ctrl+C before anything was typed is read
        // again, and keeps what was held; anything else is the end.
        ReadCase{0, u"", true, Settled::ReadAgain, u"", 0},
        ReadCase{kHigh, u"", true, Settled::ReadAgain, u"", kHigh},
        ReadCase{0, u"", false, Settled::EndOfInput, u"", 0},
        ReadCase{kHigh, u"", false, Settled::UnpairedSurrogate, u"", 0},
        // Aborted only counts for a read of nothing.
        ReadCase{0, u"y\r\n", true, Settled::Text, u"y\r\n", 0}));

}  // namespace
}  // namespace quorvane::console_input
