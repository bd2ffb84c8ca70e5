// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/stdin_reader.h"

#include <gtest/gtest.h>

#include "support/scripted_platform.h"

namespace quorvane::testing {
namespace {

// The reader asks for whole blocks, hands out one line at a time, and keeps
// what it fetched beyond the line for the next.
TEST(StdinReader, TakesBlocksAndHandsOutOneLineAtATime) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  const std::string long_line(StdinReader::kBlockSize + 1, 'x');
  scripted.input = "one\ntwo\n" + long_line + "\nlast";
  std::vector<std::string> lines;
  for (;;) {
    LineBuffer line;
    const auto read = standard_input().append_line(line);
    ASSERT_FALSE(read.error);
    if (read.appended == 0) break;
    EXPECT_EQ(read.appended, line.size());
    lines.emplace_back(line.view());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n", long_line + "\n", "last"}));
  // Three blocks hold the input; a fourth request finds its end.
  EXPECT_EQ(scripted.read_requests, std::vector<std::size_t>(4, StdinReader::kBlockSize));
}

TEST(StdinReader, AppendsToWhatTheLineAlreadyHolds) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  scripted.input = "tail\n";
  LineBuffer line;
  line.append("head ");
  EXPECT_EQ(standard_input().append_line(line).appended, 5U);
  EXPECT_EQ(line.view(), "head tail\n");
}

TEST(StdinReader, AFailedFetchIsHandedUp) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  scripted.input = "partial";
  scripted.input_failure = InputFailure{scripted.input.size(), 5};
  LineBuffer line;
  const auto read = standard_input().append_line(line);
  EXPECT_EQ(read.error, ConsoleError::os(5));
  EXPECT_EQ(line.view(), "partial");
}

}  // namespace
}  // namespace quorvane::testing
