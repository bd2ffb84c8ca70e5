// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/console_out.h"

#include <gtest/gtest.h>

#include "console/print_message.h"
#include "support/dialogue_text.h"
#include "support/failure_report.h"
#include "support/scripted_platform.h"

namespace quorvane::testing {
namespace {

using Transfers = std::vector<std::string>;

// The last newline of the first piece is its first byte, so "\n" goes out alone and "Do you use a
// " is held. "Laptop" joins it, and the newline in the third piece sends the whole line at once.
TEST(ConsoleOut, DeviceQuestionReachesTheSystemInTwoTransfers) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  print_message("\nDo you use a ", std::string_view("Laptop"), "? (Y/N)\n");
  EXPECT_EQ(scripted.transfers(), (Transfers{"\n", "Do you use a Laptop? (Y/N)\n"}));
}

TEST(ConsoleOut, TextWithoutNewlineIsHeldUntilOneComes) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  ConsoleOut out;
  // write returns an error or nothing, so EXPECT_FALSE here means that the text was taken.
  EXPECT_FALSE(out.write("held "));
  EXPECT_FALSE(out.write("still held"));
  EXPECT_TRUE(scripted.transfers().empty());
  // The newline sends the two held pieces and " done\n" as one transfer. What follows the newline
  // is held in turn until flush.
  EXPECT_FALSE(out.write(" done\nand the rest"));
  EXPECT_EQ(scripted.transfers(), (Transfers{"held still held done\n"}));
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(scripted.transfers(), (Transfers{"held still held done\n", "and the rest"}));
}

TEST(ConsoleOut, NewlineTextIntoAnEmptyBufferGoesStraightThrough) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  ConsoleOut out;
  // With nothing held, the text up to its last newline is one transfer and not one for each line.
  // "three" stays behind in the buffer.
  EXPECT_FALSE(out.write("one\ntwo\nthree"));
  EXPECT_EQ(scripted.transfers(), (Transfers{"one\ntwo\n"}));
}

TEST(ConsoleOut, HeldTextThatCannotTakeMoreIsPassedOnFirst) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  ConsoleOut out;
  // The sizes depend on kCapacity: 1000 bytes must be few enough to be held, yet leave no room for
  // 100 more. A change of the capacity may need new numbers here.
  const std::string held(1000, 'h');
  const std::string more(100, 'm');
  EXPECT_FALSE(out.write(held));
  EXPECT_FALSE(out.write(more));
  // Only the older text has gone out. The 100 bytes took its place in the buffer, and the newline
  // below sends them.
  EXPECT_EQ(scripted.transfers(), (Transfers{held}));
  EXPECT_FALSE(out.write("\n"));
  EXPECT_EQ(scripted.transfers(), (Transfers{held, more + "\n"}));
}

TEST(ConsoleOut, HeldTextAndLongLinesGoOutSeparatelyAndInOrder) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  ConsoleOut out;
  // At 1501 bytes the line cannot share the buffer with "Dear ". The five held bytes therefore go
  // first to keep the order, the line follows as a transfer of its own, and "tail" is held.
  const std::string lines = std::string(1500, 'x') + "\n";
  EXPECT_FALSE(out.write("Dear "));
  EXPECT_FALSE(out.write(lines + "tail"));
  EXPECT_EQ(scripted.transfers(), (Transfers{"Dear ", lines}));
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(scripted.transfers().back(), "tail");
}

TEST(ConsoleOut, PiecesOfTheCapacityOrMoreBypassTheBuffer) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  ConsoleOut out;
  // The two sizes sit on either side of the limit. A piece of exactly kCapacity goes out at once
  // although it has no newline, while one byte less is held until flush.
  const std::string exactly(ConsoleOut::kCapacity, 'a');
  const std::string just_under(ConsoleOut::kCapacity - 1, 'b');
  EXPECT_FALSE(out.write(exactly));
  EXPECT_EQ(scripted.transfers(), (Transfers{exactly}));
  EXPECT_FALSE(out.write(just_under));
  EXPECT_EQ(scripted.transfers(), (Transfers{exactly}));
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(scripted.transfers(), (Transfers{exactly, just_under}));
}

TEST(ConsoleOut, ShortWritesAreContinuedUntilAllIsPassed) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  std::string received;
  // Takes at most 3 bytes a call. The 11 bytes of "start line\n" need four calls (3, 3, 3, 2) and
  // the 2001 bytes of the long text need 667, so a writer that trusted the first count would lose
  // nearly everything.
  scripted.write_override = [&](std::span<const char> bytes) {
    const std::size_t taken = std::min<std::size_t>(bytes.size(), 3);
    received.append(bytes.data(), taken);
    return platform::Transfer{taken, std::nullopt};
  };
  ConsoleOut out;
  const std::string long_text = std::string(2000, 'z') + "\n";
  EXPECT_FALSE(out.write("start "));
  EXPECT_FALSE(out.write("line\n"));
  EXPECT_FALSE(out.write(long_text));
  EXPECT_EQ(received, "start line\n" + long_text);
}

TEST(ConsoleOut, AStepThatAcceptsNothingIsAFailure) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  // The step takes no bytes and reports no error. Trying again could go on without end, so the
  // writer has to turn this into an error of its own.
  scripted.write_override = [](std::span<const char>) { return platform::Transfer{}; };
  ConsoleOut out;
  EXPECT_EQ(out.write("line\n"),
            ConsoleError::fixed(ErrorCategory::WriteZero, "failed to write whole buffer"));
}

// After a failed transfer standard output is not written again, not even
// by the end of the process: the rest of that text is dropped.
TEST(ConsoleOut, FailedFlushDropsWhatWasNotAccepted) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  int calls = 0;
  std::string received;
  // The first call takes "abcd", and the second fails while "efgh" is still waiting.
  scripted.write_override = [&](std::span<const char> bytes) {
    if (++calls == 2) return platform::Transfer{0, ConsoleError::os(28)};
    const std::size_t taken = std::min<std::size_t>(bytes.size(), 4);
    received.append(bytes.data(), taken);
    return platform::Transfer{taken, std::nullopt};
  };
  ConsoleOut out;
  EXPECT_FALSE(out.write("abcdefgh"));
  EXPECT_EQ(out.flush(), ConsoleError::os(28));
  // The second flush succeeds because nothing is held any more: "efgh" was dropped with the error.
  // Had it been kept, calls would reach 3 and received would grow.
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(received, "abcd");
  EXPECT_EQ(calls, 2);
}

TEST(PrintMessage, AFailedLineIsNotWrittenAgainWhenTheProcessEnds) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  int calls = 0;
  scripted.write_override = [&](std::span<const char> bytes) {
    // Full once, then taking everything: only the one failure is final.
    if (++calls == 2) return platform::Transfer{0, ConsoleError::os(28)};
    return platform::Transfer{bytes.size(), std::nullopt};
  };
  // The first call takes "\n" and the second, with the finished question, fails. The override
  // would accept a third call, so calls staying at 2 shows that ending the process did not send
  // the question again.
  EXPECT_EQ(exit_status_of(
                [] { print_message("\nDo you use a ", std::string_view("Laptop"), "? (Y/N)\n"); }),
            101);
  ASSERT_FALSE(scripted.transcript().empty());
  EXPECT_EQ(scripted.transcript().front(), (Written{Stream::Output, "\n"}));
  // Starts at 1 to pass over the "\n" that was taken before the failure. Each later entry must
  // belong to the report on standard error.
  for (std::size_t index = 1; index < scripted.transcript().size(); ++index) {
    EXPECT_EQ(scripted.transcript()[index].stream, Stream::Error)
        << "written after the report: " << scripted.transcript()[index].text;
  }
  EXPECT_EQ(calls, 2);
}

// A whole session: every message goes out in as few transfers as the
// newline rule allows, and each transfer ends a line.
TEST(ConsoleOut, WholeDialogueTransfers) {
  const auto run = run_scripted_program("Tester\n" + answers_for({10, 5, 0, 0}) + "n\n");
  for (const auto& transfer : run.transfers) {
    EXPECT_TRUE(transfer.ends_with('\n')) << transfer;
  }
  // The leading newline of each question goes out alone, as in the first test, so substr(1) takes
  // it off the text that is expected next.
  const Transfers expected_start = {std::string(kWelcome),
                                    std::string(kIntroduction),
                                    std::string(kNameQuestion),
                                    "\n",
                                    device_question("Laptop").substr(1),
                                    "\n",
                                    hours_prompt("Laptop").substr(1)};
  // Guards the line below, which steps seven entries into the transfers.
  ASSERT_GE(run.transfers.size(), expected_start.size());
  EXPECT_EQ(Transfers(run.transfers.begin(), run.transfers.begin() + 7), expected_start);
  // The advice, longer than the buffer, in two: up to its last line break
  // before the hours, then the rest with the hours in it.
  const std::string advice = around_advice("Tester", "5");
  // Cuts the advice at the start of the line that names the hours. Both halves must turn up as
  // whole transfers, which fixes the place of the split as well as the text.
  const auto hours_line = advice.find("You use your smartphone");
  EXPECT_NE(std::find(run.transfers.begin(), run.transfers.end(), advice.substr(0, hours_line)),
            run.transfers.end());
  EXPECT_NE(std::find(run.transfers.begin(), run.transfers.end(), advice.substr(hours_line)),
            run.transfers.end());
  // Compares the joined output with the full dialogue, so a split that lost, repeated or reordered
  // text would show even where the checks on single transfers pass.
  EXPECT_EQ(run.output, std::string(kGreeting) + questions_for({10, 5, 0, 0}) +
                            figures("Tester", "306.6", "7358.4004", "2685816") +
                            around_advice("Tester", "5") + std::string(kRepeat) +
                            std::string(kFarewell));
}

// The session bench/measure.sh counts with strace: greeting 3, four device
// questions 2 each, two hours prompts 2 each, figures 2 + 1 + 1, advice 1,
// repeat question 1, farewell 1.
TEST(ConsoleOut, OneAssessmentTakesTwentyTwoTransfers) {
  // The answers 3 and 2 each bring an hours prompt, and the zeros bring none: 3 + 4 * 2 + 2 * 2 +
  // 4 + 1 + 1 + 1 = 22. Other answers can give another count.
  const auto run = run_scripted_program("Tester\n" + answers_for({3, 0, 0, 2}) + "n\n");
  EXPECT_EQ(run.transfers.size(), 22U);
}

TEST(PrintMessage, FailedWriteStopsTheMessageAndEndsTheProgram) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  std::vector<std::string> attempts;
  scripted.write_override = [&](std::span<const char> bytes) {
    // Records the bytes before refusing them, so attempts lists what was tried and not what was
    // accepted.
    attempts.emplace_back(bytes.data(), bytes.size());
    return platform::Transfer{0, ConsoleError::os(32)};
  };
  EXPECT_EQ(exit_status_of([] { print_message("first\n", std::string_view("never"), "\n"); }), 101);
  // Only the failing line was tried: nothing after it was written.
  EXPECT_EQ(attempts, (std::vector<std::string>{"first\n"}));
  // The same site whichever compiler built the program: scripts match it.
  EXPECT_EQ(scripted.standard_error(), print_failure_report("system text 32 (os error 32)"));
}

TEST(PrintMessage, RendersNumbersInPlace) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  // The pieces are held until the newline in the last one, so the numbers end up between their
  // neighbours in the order of the arguments.
  print_message("a ", 2.5F, " b ", std::int32_t{-7}, " c\n");
  EXPECT_EQ(scripted.standard_output(), "a 2.5 b -7 c\n");
}

}  // namespace
}  // namespace quorvane::testing
