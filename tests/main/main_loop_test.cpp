// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include <gtest/gtest.h>

#include "support/dialogue_text.h"
#include "support/scripted_platform.h"

namespace quorvane::testing {
namespace {

const std::string kNoDevices = answers_for({0, 0, 0, 0});

std::string one_assessment(std::string_view name) {
  return std::string(kGreeting) + questions_for({0, 0, 0, 0}) + figures(name, "0", "0", "0") +
         below_advice(name) + std::string(kRepeat);
}

TEST(MainLoop, FirstOutputIsTheGreeting) {
  const auto run = run_scripted_program("");
  EXPECT_TRUE(run.output.starts_with(kGreeting));
}

// What the loop does with each kind of reply to the repeat question (which
// words are which kind is match_yes_no's, tested there): a yes starts a new
// assessment, a no ends with the farewell, anything else says so and starts
// a new assessment at once; the question is not asked again.
struct RepeatCase {
  std::string_view reply;
  std::string_view said_before_the_next;  // for a yes or an invalid reply
  bool again;
};

class RepeatReply : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatReply, StartsAgainOrSaysGoodbyePausesFiveSecondsAndEnds) {
  const RepeatCase& reply = GetParam();
  const std::string second = reply.again ? "Two\n" + kNoDevices + "n\n" : "";
  const auto run =
      run_scripted_program("One\n" + kNoDevices + std::string(reply.reply) + "\n" + second);
  const std::string expected_second =
      reply.again ? std::string(reply.said_before_the_next) + one_assessment("Two") : "";
  EXPECT_EQ(run.output, one_assessment("One") + expected_second + std::string(kFarewell));
  EXPECT_EQ(run.pauses, std::vector<int>{5});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.error_output, "");
  // The farewell is out, as a whole line, before the pause.
  EXPECT_EQ(run.transfers.back(), kFarewell);
}

INSTANTIATE_TEST_SUITE_P(Replies, RepeatReply,
                         ::testing::Values(RepeatCase{"yes", "", true}, RepeatCase{"n", "", false},
                                           RepeatCase{"maybe", kInvalid, true}));

TEST(MainLoop, EndOfInputAtTheRepeatQuestionIsANo) {
  const auto run = run_scripted_program("Solo\n" + kNoDevices);
  EXPECT_EQ(run.output, one_assessment("Solo") + std::string(kFarewell));
  EXPECT_EQ(run.pauses, std::vector<int>{5});
  EXPECT_EQ(run.exit_status, 0);
}

TEST(MainLoop, EachAssessmentStartsFromZero) {
  const auto run =
      run_scripted_program("A\n" + answers_for({24, 24, 24, 24}) + "y\nB\n" + kNoDevices + "n\n");
  EXPECT_NE(run.output.find(figures("B", "0", "0", "0")), std::string::npos);
}

// However the bytes arrive, each question takes exactly one line.
TEST(MainLoop, InputArrivingInPiecesGivesTheSameSession) {
  const std::string input =
      "Tester\n" + answers_for({3, 0, 0, 2}) + "yes\nAgain\n" + kNoDevices + "no\n";
  const auto whole = run_scripted_program(input);
  for (const std::size_t block : {1U, 2U, 7U, 4096U}) {
    const auto pieces = run_scripted_program(
        input, [block](ScriptedPlatform& scripted) { scripted.read_block = block; });
    EXPECT_EQ(pieces.output, whole.output) << "blocks of " << block;
  }
}

}  // namespace
}  // namespace quorvane::testing
