// SPDX-License-Identifier: MIT

#include "console/process_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/console_out.h"
#include "support/failure_report.h"
#include "support/fake_platform.h"

namespace quorvane::testing {
namespace {

// The hint is there when the variable is absent or "0", and gives way to a
// backtrace otherwise.
struct HintCase {
  std::optional<std::string> variable;
  bool hint;
};

class FailureReport : public ::testing::TestWithParam<HintCase> {};

TEST_P(FailureReport, HasHeadingFailureLineAndHintOrBacktrace) {
  FakePlatform& fake = reset_fake_platform();
  fake.backtrace_variable = GetParam().variable;
  const auto status = exit_status_of([] {
    abort_with_console_failure("I was unable to get your name.", FixedSite{"src/main:40:42"},
                               ConsoleError::fixed(ErrorCategory::InvalidData, "bad"),
                               DescriptionForm::Detailed);
  });
  EXPECT_EQ(status, 101);
  EXPECT_EQ(fake.standard_error(),
            failure_report("src/main:40:42",
                           "I was unable to get your name.: " + error_record("InvalidData", "bad"),
                           GetParam().hint));
  EXPECT_EQ(fake.backtraces_written, GetParam().hint ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Variable, FailureReport,
                         ::testing::Values(HintCase{std::nullopt, true}, HintCase{"0", true},
                                           HintCase{"1", false}, HintCase{"full", false},
                                           HintCase{"", false}));

// A place in the source is named as file, line and column.
TEST(FailureReport, NamesASourceLocationByFileLineAndColumn) {
  FakePlatform& fake = reset_fake_platform();
  exit_status_of([] {
    abort_with_console_failure("failed", SourceLocation{"src/console/x.cpp", 9, 65},
                               ConsoleError::os(32), DescriptionForm::Plain);
  });
  EXPECT_EQ(fake.standard_error(),
            failure_report("src/console/x.cpp:9:65", "failed: system text 32 (os error 32)"));
}

TEST(EndProcess, WritesOutWhatIsHeldThenExits) {
  FakePlatform& fake = reset_fake_platform();
  static_cast<void>(standard_output().write("unfinished"));
  EXPECT_EQ(exit_status_of([] { end_process(0); }), 0);
  EXPECT_EQ(fake.transfers(), std::vector<std::string>{"unfinished"});
}

TEST(EndProcess, AFailureToWriteOutIsIgnored) {
  FakePlatform& fake = reset_fake_platform();
  static_cast<void>(standard_output().write("unfinished"));
  fake.write_override = [](std::span<const char>) {
    return platform::Transfer{0, ConsoleError::os(28)};
  };
  EXPECT_EQ(exit_status_of([] { end_process(101); }), 101);
  EXPECT_EQ(fake.standard_error(), "");
}

// After a failure the whole report comes first, then what standard output
// still held.
TEST(AbortWithConsoleFailure, ReportPrecedesTheHeldOutput) {
  FakePlatform& fake = reset_fake_platform();
  static_cast<void>(standard_output().write("held"));
  exit_status_of([] {
    abort_with_console_failure("m", FixedSite{"f:1:1"}, ConsoleError::os(5),
                               DescriptionForm::Plain);
  });
  ASSERT_FALSE(fake.transcript.empty());
  EXPECT_EQ(fake.transcript.back(), (Written{Stream::Output, "held"}));
  for (std::size_t i = 0; i + 1 < fake.transcript.size(); ++i) {
    EXPECT_EQ(fake.transcript[i].stream, Stream::Error) << i;
  }
  EXPECT_EQ(fake.standard_error(), failure_report("f:1:1", "m: system text 5 (os error 5)"));
}

// A piece of the report that standard error does not take ends the report
// there: what came before it is all there is (a cut, never a hole), the
// backtrace is not tried, and the process still ends with 101 after writing
// out what standard output held.
TEST(AbortWithConsoleFailure, AFailedPieceCutsTheReportThere) {
  const auto fail = [] {
    abort_with_console_failure("I was unable to get your name.", FixedSite{"src/main:40:42"},
                               ConsoleError::os(28), DescriptionForm::Detailed);
  };
  for (const bool backtrace : {false, true}) {
    std::vector<Written> whole;
    {
      FakePlatform& fake = reset_fake_platform();
      if (backtrace) fake.backtrace_variable = "1";
      exit_status_of(fail);
      whole = fake.transcript;
    }
    ASSERT_GT(whole.size(), 5U);
    for (std::size_t failing = 0; failing < whole.size(); ++failing) {
      FakePlatform& fake = reset_fake_platform();
      if (backtrace) fake.backtrace_variable = "1";
      fake.error_write_fails_at = failing;
      static_cast<void>(standard_output().write("held"));
      EXPECT_EQ(exit_status_of(fail), 101) << failing;
      const std::vector<Written> before(whole.begin(),
                                        whole.begin() + static_cast<std::ptrdiff_t>(failing));
      EXPECT_EQ(fake.transcript.size(), failing + 1) << failing;
      EXPECT_TRUE(std::equal(before.begin(), before.end(), fake.transcript.begin())) << failing;
      EXPECT_EQ(fake.transcript.back(), (Written{Stream::Output, "held"})) << failing;
      EXPECT_EQ(fake.error_writes_made, failing + 1) << failing;
      EXPECT_EQ(fake.backtraces_written, 0) << failing;
    }
  }
}

TEST(AbortImmediately, AFailedMessageIsNotFollowedByItsLineFeed) {
  FakePlatform& fake = reset_fake_platform();
  fake.error_write_fails_at = 0;
  EXPECT_EQ(exit_status_of([] { abort_immediately("memory allocation of 64 bytes failed"); }),
            std::nullopt);
  EXPECT_EQ(fake.error_writes_made, 1U);
  EXPECT_TRUE(fake.transcript.empty());
}

TEST(AbortImmediately, SaysItAndStopsWithoutFlushing) {
  FakePlatform& fake = reset_fake_platform();
  static_cast<void>(standard_output().write("held"));
  EXPECT_EQ(exit_status_of([] { abort_immediately("memory allocation of 64 bytes failed"); }),
            std::nullopt);
  EXPECT_EQ(fake.standard_error(), "memory allocation of 64 bytes failed\n");
  EXPECT_TRUE(fake.transfers().empty());
}

}  // namespace
}  // namespace quorvane::testing
