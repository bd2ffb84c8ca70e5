// SPDX-License-Identifier: MIT

#include "platform/console_read_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::console_input {
namespace {

struct ReadCase {
  std::u16string delivered;  // with any held surrogate already in front
  Settled outcome;
  std::u16string text;
  char16_t held;
};

class ConsoleRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConsoleRead, SettlesAsTheConsoleRulesSay) {
  const ReadCase& c = GetParam();
  char16_t held = u'?';
  const auto settled = settle_console_read(c.delivered.data(), c.delivered.size(), held);
  EXPECT_EQ(settled.outcome, c.outcome);
  EXPECT_EQ(c.delivered.substr(0, settled.count), c.text);
  EXPECT_EQ(held, c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ConsoleRead,
    ::testing::Values(ReadCase{u"yes\r\n", Settled::Text, u"yes\r\n", 0},
                      ReadCase{u"\x1A", Settled::EndOfInput, u"", 0},  // Ctrl+Z on an empty line
                      ReadCase{u"yes\x1A", Settled::Text, u"yes", 0},  // its line goes on
                      ReadCase{u"\x1A\r\n", Settled::Text, u"\x1A\r\n",
                               0},  // not the last: an ordinary unit
                      ReadCase{u"Zo\u00EB\r\n", Settled::Text, u"Zo\u00EB\r\n", 0},
                      ReadCase{u"a\xD83D", Settled::Text, u"a", 0xD83D},  // held for the next read
                      ReadCase{u"\xD83D", Settled::WaitForPair, u"", 0xD83D},
                      ReadCase{u"\xD83D\xDE00\r\n", Settled::Text, u"\xD83D\xDE00\r\n", 0},
                      ReadCase{u"\xDE00x", Settled::UnpairedSurrogate, u"", 0},  // a low one alone
                      ReadCase{u"\xD83Dx\r\n", Settled::UnpairedSurrogate, u"", 0},
                      ReadCase{u"", Settled::EndOfInput, u"", 0}));

}  // namespace
}  // namespace quorvane::console_input
