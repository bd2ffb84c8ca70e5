// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The real binary through pipes and files, as a user or a script runs it.

#include <gtest/gtest.h>

#include "answers/reply_failures.h"
#include "e2e/run_binary.h"
#include "support/dialogue_text.h"

namespace quorvane::e2e {
namespace {

using namespace quorvane::testing;

const std::string kSessionInput = "Tester\n" + answers_for({3, 0, 0, 2}) + "n\n";
const std::string kSessionOutput = std::string(kGreeting) + questions_for({3, 0, 0, 2}) +
                                   figures("Tester", "95.2", "2284.7998", "833952") +
                                   below_advice("Tester") + std::string(kRepeat) +
                                   std::string(kFarewell);

TEST(Dialogue, PipedSessionThenTheFiveSecondPause) {
  const Result run = run_quorvane({.input = kSessionInput});
  EXPECT_EQ(run.output, kSessionOutput);
  EXPECT_EQ(run.error_output, "");
  EXPECT_EQ(run.exit_status, 0);
  // The farewell was on the pipe at once; then the pause, and no second one.
  // The quiet is measured from when this test read the farewell to when it
  // saw the exit, each late by however long a busy machine kept it waiting,
  // so the bounds allow seconds either way; the pause's exact length is the
  // in-process tests' to check.
  EXPECT_GE(run.quiet_before_exit.count(), 4.0);
  EXPECT_LT(run.quiet_before_exit.count(), 9.0);
}

TEST(Dialogue, FromAFileToAFileByteForByte) {
  const std::string input = "\xEF\xBB\xBFZo\xC3\xAB\r\n" + answers_for({10, 5, 0, 0}) + "no";
  const Result run =
      run_quorvane({.input = input, .input_kind = Input::File, .output_kind = Output::File});
  EXPECT_EQ(run.output, std::string(kGreeting) + questions_for({10, 5, 0, 0}) +
                            figures("\xEF\xBB\xBFZo\xC3\xAB", "306.6", "7358.4004", "2685816") +
                            around_advice("\xEF\xBB\xBFZo\xC3\xAB", "5") + std::string(kRepeat) +
                            std::string(kFarewell));
  EXPECT_EQ(run.exit_status, 0);
}

TEST(Dialogue, ArgumentsChangeNothing) {
  const Result run = run_quorvane({.input = kSessionInput, .arguments = {"--help", "-x", "file"}});
  EXPECT_EQ(run.output, kSessionOutput);
  EXPECT_EQ(run.exit_status, 0);
}

TEST(Dialogue, WithStandardOutputClosedTheDialogueStillRunsToItsEnd) {
  // A yes starts a second assessment that meets the end of input at the
  // name: proof that the answers were read and acted on.
  const Result run = run_quorvane(
      {.input = "Tester\n" + answers_for({3, 0, 0, 2}) + "y\n", .output_kind = Output::Closed});
  EXPECT_EQ(run.exit_status, 101);
  EXPECT_NE(run.error_output.find(kReadFailures.name.failure_location.text), std::string::npos);
  const Result quiet = run_quorvane({.input = kSessionInput, .output_kind = Output::Closed});
  EXPECT_EQ(quiet.exit_status, 0);
  EXPECT_EQ(quiet.error_output, "");
}

}  // namespace
}  // namespace quorvane::e2e
