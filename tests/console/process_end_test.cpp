// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/process_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "answers/reply_failures.h"
#include "console/console_out.h"
#include "support/failure_report.h"
#include "support/scripted_platform.h"

namespace quorvane::testing {
namespace {

// A failure as the name question reports one.
constexpr ReadFailure kNameRead = kReadFailures.name;

// The hint is there when the variable is absent or "0", and gives way to a
// backtrace otherwise.
struct HintCase {
  // std::nullopt leaves the variable unset, which differs from setting it to some text.
  std::optional<std::string> variable;
  bool hint;
};

class FailureReport : public ::testing::TestWithParam<HintCase> {};

TEST_P(FailureReport, HasHeadingFailureLineAndHintOrBacktrace) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  scripted.backtrace_variable = GetParam().variable;
  const auto status = exit_status_of([] {
    // Message and location come from the same constant that failure_report gets below, so
    // rewording the name question's failure does not break this test.
    abort_with_console_failure(kNameRead.failure_message, kNameRead.failure_location,
                               ConsoleError::fixed(ErrorCategory::InvalidData, "bad"),
                               DescriptionForm::Detailed);
  });
  EXPECT_EQ(status, 101);
  EXPECT_EQ(scripted.standard_error(),
            failure_report(kNameRead, error_record("InvalidData", "bad"), GetParam().hint));
  // A report ends in either the hint or one backtrace, so the count is the opposite of the hint.
  EXPECT_EQ(scripted.backtraces_written, GetParam().hint ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Variable, FailureReport,
                         ::testing::Values(HintCase{std::nullopt, true}, HintCase{"0", true},
                                           HintCase{"1", false}, HintCase{"full", false},
                                           HintCase{"", false}));

TEST(EndProcess, WritesOutWhatIsHeldThenExits) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  // The text has no newline and is only held, so the transfer checked below is the work of
  // end_process.
  ASSERT_FALSE(standard_output().write("unfinished"));
  EXPECT_EQ(exit_status_of([] { end_process(0); }), 0);
  EXPECT_EQ(scripted.transfers(), std::vector<std::string>{"unfinished"});
}

TEST(EndProcess, AFailureToWriteOutIsIgnored) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  ASSERT_FALSE(standard_output().write("unfinished"));
  // Set after the write, which reached only the buffer; the failure therefore meets the last
  // transfer, made while the process ends.
  scripted.write_override = [](std::span<const char>) {
    return platform::Transfer{0, ConsoleError::os(28)};
  };
  // The failed transfer neither changes the status nor adds a report.
  EXPECT_EQ(exit_status_of([] { end_process(101); }), 101);
  EXPECT_EQ(scripted.standard_error(), "");
}

// After a failure the whole report comes first, then what standard output
// still held.
TEST(AbortWithConsoleFailure, ReportPrecedesTheHeldOutput) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  ASSERT_FALSE(standard_output().write("held"));
  exit_status_of([] {
    abort_with_console_failure("m", FixedSite{"f:1:1"}, ConsoleError::os(5),
                               DescriptionForm::Plain);
  });
  ASSERT_FALSE(scripted.transcript().empty());
  // The transcript keeps both streams in one list, in the order of writing. Output in the last
  // entry and standard error in all the earlier ones together prove that the report came first.
  EXPECT_EQ(scripted.transcript().back(), (Written{Stream::Output, "held"}));
  for (std::size_t i = 0; i + 1 < scripted.transcript().size(); ++i) {
    EXPECT_EQ(scripted.transcript()[i].stream, Stream::Error) << i;
  }
  EXPECT_EQ(scripted.standard_error(), failure_report("f:1:1", "m: system text 5 (os error 5)"));
}

// A piece of the report that standard error does not take ends the report
// there: what came before it is all there is (a cut, never a hole), the
// backtrace is not tried, and the process still ends with 101 after writing
// out what standard output held.
TEST(AbortWithConsoleFailure, AFailedPieceCutsTheReportThere) {
  // Shared by the complete run and the failing ones, so both make the same pieces in the same
  // order and can be compared by index.
  const auto fail = [] {
    abort_with_console_failure(kNameRead.failure_message, kNameRead.failure_location,
                               ConsoleError::os(28), DescriptionForm::Detailed);
  };
  // Runs once for a report that ends in the hint and once for one that goes on to a backtrace.
  for (const bool backtrace : {false, true}) {
    std::vector<Written> whole;
    {
      // A run without failures shows which pieces make up the report. Nothing is held on standard
      // output here, so each entry is one write to standard error, and the copy in whole outlasts
      // the next reset.
      ScriptedPlatform& scripted = reset_scripted_platform();
      if (backtrace) scripted.backtrace_variable = "1";
      exit_status_of(fail);
      whole = scripted.transcript();
    }
    // With too few pieces the loop below would try hardly any places to cut.
    ASSERT_GT(whole.size(), 5U);
    for (std::size_t failing = 0; failing < whole.size(); ++failing) {
      ScriptedPlatform& scripted = reset_scripted_platform();
      if (backtrace) scripted.backtrace_variable = "1";
      // Refuses the write with this index, counted from 0. With failing at 3, pieces 0 to 2
      // arrive, the fourth write is refused, and "held" follows: four transcript entries and four
      // writes made.
      scripted.error_write_fails_at = failing;
      static_cast<void>(standard_output().write("held"));
      EXPECT_EQ(exit_status_of(fail), 101) << failing;
      const std::vector<Written> before(whole.begin(),
                                        whole.begin() + static_cast<std::ptrdiff_t>(failing));
      // The entries are the pieces before the cut plus the one for "held"; the refused piece
      // leaves none.
      EXPECT_EQ(scripted.transcript().size(), failing + 1) << failing;
      EXPECT_TRUE(std::equal(before.begin(), before.end(), scripted.transcript().begin()))
          << failing;
      EXPECT_EQ(scripted.transcript().back(), (Written{Stream::Output, "held"})) << failing;
      // Counts the refused write too, so failing + 1 means that no later piece was tried.
      EXPECT_EQ(scripted.error_writes_made, failing + 1) << failing;
      // Holds also in the round with the variable set to "1", since a report that was cut does not
      // get as far as the backtrace.
      EXPECT_EQ(scripted.backtraces_written, 0) << failing;
    }
  }
}

TEST(AbortImmediately, AFailedMessageIsNotFollowedByItsLineFeed) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  // Refuses the message itself. The line feed is a write of its own, so a count of 1 shows that it
  // was not tried.
  scripted.error_write_fails_at = 0;
  EXPECT_EQ(exit_status_of([] { abort_immediately("memory allocation of 64 bytes failed"); }),
            std::nullopt);
  EXPECT_EQ(scripted.error_writes_made, 1U);
  EXPECT_TRUE(scripted.transcript().empty());
}

TEST(AbortImmediately, SaysItAndStopsWithoutFlushing) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  ASSERT_FALSE(standard_output().write("held"));
  // std::nullopt stands for an abort, which leaves no exit status. It also skips the writing out
  // that end_process does, so "held" reaches no transfer.
  EXPECT_EQ(exit_status_of([] { abort_immediately("memory allocation of 64 bytes failed"); }),
            std::nullopt);
  EXPECT_EQ(scripted.standard_error(), "memory allocation of 64 bytes failed\n");
  EXPECT_TRUE(scripted.transfers().empty());
}

}  // namespace
}  // namespace quorvane::testing
