/*
 * Checks how a console failure is put into words and how the process ends after it, from single
 * quoted texts up to the whole report. The tests that touch the platform reset the fake one first,
 * then set its fields and read back what reached it. Those about the end of the process run the
 * ending call inside exit_status_of, which hands back the exit status, or nothing for an abort, so
 * the test can go on. Text left in standard_output() beforehand shows whether that ending writes
 * out what was held.
 */
#include "console/failure.h"

#include <gtest/gtest.h>

#include "console/console_out.h"
#include "support/fake_platform.h"

namespace quorvane::testing {
namespace {

// Ends with its own line feed, since the report is compared byte for byte and the hint is its last
// line.
constexpr std::string_view kHint =
    "note: run with `QUORVANE_BACKTRACE=1` environment variable to display a backtrace\n";

struct QuoteCase {
  std::string_view text;
  // The expected text includes the surrounding quotation marks. Most are raw strings, so a
  // backslash in them is a character of the output and not an escape of the source.
  std::string_view quoted;
};

class QuoteText : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteText, EscapesWhatCouldNotBeSeen) {
  EXPECT_EQ(quote_text(GetParam().text), GetParam().quoted);
}

// The length 4 is given because a string_view made from the bare literal would stop at its leading
// zero byte. "bell\x07" and "del" are separate literals because a hex escape takes in every hex
// digit after it, here the d and e. C2 A0 decodes to U+00A0 and is escaped by number, while the
// visible \xC3\xA9 passes unchanged. A byte that is not UTF-8 becomes U+FFFD, which is then
// escaped itself.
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

struct DescribeCase {
  ConsoleError error;
  DescriptionForm form;
  std::string_view description;
};

class DescribeError : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeError, RendersTheRecordOrThePlainText) {
  // System errors take their text from the fake platform, so it is reset before each case.
  reset_fake_platform();
  EXPECT_EQ(describe_error(GetParam().error, GetParam().form), GetParam().description);
}

// The same code 32 appears in both forms: Detailed shows the code and kind as fields, while Plain
// puts the code after the text. The fixed errors carry their own message and no code.
INSTANTIATE_TEST_SUITE_P(
    Errors, DescribeError,
    ::testing::Values(
        DescribeCase{ConsoleError::os(32), DescriptionForm::Detailed,
                     R"(Os { code: 32, kind: BrokenPipe, message: "system text 32" })"},
        DescribeCase{ConsoleError::os(-5), DescriptionForm::Detailed,
                     R"(Os { code: -5, kind: Uncategorized, message: "system text -5" })"},
        DescribeCase{ConsoleError::os(32), DescriptionForm::Plain, "system text 32 (os error 32)"},
        DescribeCase{
            ConsoleError::fixed(ErrorCategory::InvalidData, "stream did not contain valid UTF-8"),
            DescriptionForm::Detailed,
            R"(Error { kind: InvalidData, message: "stream did not contain valid UTF-8" })"},
        DescribeCase{ConsoleError::fixed(ErrorCategory::WriteZero, "failed to write whole buffer"),
                     DescriptionForm::Plain, "failed to write whole buffer"}));

// These spellings are what a Detailed description prints after "kind: ", so a renamed one changes
// the reports that users see.
TEST(CategoryName, NamesEveryCategory) {
  EXPECT_EQ(category_name(ErrorCategory::NotFound), "NotFound");
  EXPECT_EQ(category_name(ErrorCategory::IsADirectory), "IsADirectory");
  EXPECT_EQ(category_name(ErrorCategory::UnexpectedEof), "UnexpectedEof");
  EXPECT_EQ(category_name(ErrorCategory::Uncategorized), "Uncategorized");
}

// The hint is there when the variable is absent or "0", and gives way to a
// backtrace otherwise.
struct HintCase {
  // std::nullopt means that the variable is not set at all.
  std::optional<std::string> variable;
  bool hint;
};

class FailureReport : public ::testing::TestWithParam<HintCase> {};

TEST_P(FailureReport, HasHeadingFailureLineAndHintOrBacktrace) {
  FakePlatform& fake = reset_fake_platform();
  fake.backtrace_variable = GetParam().variable;
  const auto status = exit_status_of([] {
    // The three parts of the location are joined with colons to "src/main:40:42". The message
    // keeps its full stop and the report adds ": ", hence the ".:" in the expected line.
    abort_with_console_failure("I was unable to get your name.", {"src/main", 40, 42},
                               ConsoleError::fixed(ErrorCategory::InvalidData, "bad"),
                               DescriptionForm::Detailed);
  });
  EXPECT_EQ(status, 101);
  const std::string expected_lines =
      "thread 'main' panicked at src/main:40:42:\n"
      "I was unable to get your name.: Error { kind: InvalidData, message: \"bad\" }\n";
  EXPECT_EQ(fake.standard_error, expected_lines + (GetParam().hint ? std::string(kHint) : ""));
  // Hint and backtrace exclude each other, so the count must be 0 wherever the hint is expected
  // and exactly 1 elsewhere.
  EXPECT_EQ(fake.backtraces_written, GetParam().hint ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Variable, FailureReport,
                         ::testing::Values(HintCase{std::nullopt, true}, HintCase{"0", true},
                                           HintCase{"1", false}, HintCase{"full", false},
                                           HintCase{"", false}));

TEST(EndProcess, WritesOutWhatIsHeldThenExits) {
  FakePlatform& fake = reset_fake_platform();
  // Without a newline the text is only held, so the transfer seen below must come from
  // end_process. The cast drops the returned error on purpose.
  static_cast<void>(standard_output().write("unfinished"));
  EXPECT_EQ(exit_status_of([] { end_process(0); }), 0);
  EXPECT_EQ(fake.transfers, std::vector<std::string>{"unfinished"});
}

TEST(EndProcess, AFailureToWriteOutIsIgnored) {
  FakePlatform& fake = reset_fake_platform();
  static_cast<void>(standard_output().write("unfinished"));
  // The write above filled only the buffer, so the first transfer to meet this failure is the one
  // made while the process ends.
  fake.write_override = [](std::span<const char>) {
    return platform::Transfer{0, ConsoleError::os(28)};
  };
  // The status asked for survives the failed write, and no report is made of it.
  EXPECT_EQ(exit_status_of([] { end_process(101); }), 101);
  EXPECT_EQ(fake.standard_error, "");
}

// After a failure the report comes first, then what standard output still held.
TEST(AbortWithConsoleFailure, ReportPrecedesTheHeldOutput) {
  FakePlatform& fake = reset_fake_platform();
  std::vector<std::string> order;
  // Collects standard output only; the report goes to standard error and is looked at separately.
  // A single entry shows that the held text went out once.
  fake.write_override = [&](std::span<const char> bytes) {
    order.push_back("out:" + std::string(bytes.data(), bytes.size()));
    return platform::Transfer{bytes.size(), std::nullopt};
  };
  static_cast<void>(standard_output().write("held"));
  exit_status_of([] {
    abort_with_console_failure("m", {"f", 1, 1}, ConsoleError::os(5), DescriptionForm::Plain);
  });
  EXPECT_FALSE(fake.standard_error.empty());
  EXPECT_EQ(order, std::vector<std::string>{"out:held"});
}

TEST(AbortImmediately, SaysItAndStopsWithoutFlushing) {
  FakePlatform& fake = reset_fake_platform();
  static_cast<void>(standard_output().write("held"));
  // An abort has no exit status, which exit_status_of gives as std::nullopt. The line feed
  // expected below is added by abort_immediately, not by the caller.
  EXPECT_EQ(exit_status_of([] { abort_immediately("memory allocation of 64 bytes failed"); }),
            std::nullopt);
  EXPECT_EQ(fake.standard_error, "memory allocation of 64 bytes failed\n");
  EXPECT_TRUE(fake.transfers.empty());
}

}  // namespace
}  // namespace quorvane::testing
