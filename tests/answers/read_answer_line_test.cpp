// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "answers/read_answer_line.h"

#include <gtest/gtest.h>

#include "support/failure_report.h"
#include "support/scripted_platform.h"

namespace quorvane::testing {
namespace {

// The report writes ": " between this message and the error text, which is why the tests below
// expect "Could not read.: " with a stop and a colon.
constexpr ReadFailure kTestRead{"Could not read.", {"src/test:1:2"}};

// Copies the reply into a string that owns its bytes, so replies gathered in a loop outlive the
// LineBuffer of their round. End of input stays std::nullopt; a failed read ends the process and
// so gives nothing back here.
std::optional<std::string> read_one(LineBuffer& buffer) {
  const auto reply = read_answer_line(buffer, kTestRead);
  return reply ? std::optional<std::string>(*reply) : std::nullopt;
}

TEST(ReadAnswerLine, TakesOneLineAtATimeAndKeepsTheRest) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  // Four lines for five reads: one with spaces and a carriage return to trim, one plain, one
  // empty, and one that ends with the input instead of a newline. The fifth read finds only the
  // end.
  scripted.input = " first \r\nsecond\n\nlast";
  std::vector<std::optional<std::string>> replies;
  for (int i = 0; i < 5; ++i) {
    // A new buffer each round, because a reply is added to whatever the buffer already holds.
    LineBuffer buffer;
    replies.push_back(read_one(buffer));
    if (replies.back()) {
      EXPECT_EQ(buffer.view(), *replies.back()) << "the buffer holds the trimmed reply";
    }
  }
  EXPECT_EQ(replies,
            (std::vector<std::optional<std::string>>{"first", "second", "", "last", std::nullopt}));
}

TEST(ReadAnswerLine, LongLineAcrossManyBlocksArrivesWhole) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  const std::string name(100'000, 'x');
  scripted.input = name + "\nnext\n";
  // The input is 100,006 bytes, and 24 blocks of 4093 bring only 98,232. The 25th block holds the
  // end of the name together with "\nnext\n", so the second read depends on text kept back by the
  // first.
  scripted.read_block = 4093;
  LineBuffer buffer;
  EXPECT_EQ(read_one(buffer), name);
  LineBuffer next;
  EXPECT_EQ(read_one(next), "next");
}

TEST(ReadAnswerLine, EndOfInputIsToldFromAnEmptyLine) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  scripted.input = "\n";
  LineBuffer buffer;
  EXPECT_EQ(read_one(buffer), "");
  // The buffer is empty again after the empty line, so only the result can tell a line without
  // text from no line at all. Asking once more after the end gives the same answer.
  EXPECT_EQ(read_one(buffer), std::nullopt);
  EXPECT_EQ(read_one(buffer), std::nullopt);
}

// A buffer that is not empty is not cleared: the line goes after its text,
// and the two are trimmed as one reply.
TEST(ReadAnswerLine, AddsTheLineToWhatTheBufferHolds) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  scripted.input = " second \n";
  LineBuffer buffer;
  buffer.append(" first");
  // " first" and " second \n" join to " first second \n". Trimming takes the outer white space
  // only, so the space between the words stays.
  EXPECT_EQ(read_one(buffer), "first second");
  EXPECT_EQ(read_one(buffer), std::nullopt);
  EXPECT_EQ(buffer.view(), "first second") << "input that has ended leaves the buffer as it was";
}

class IllFormedLine : public ::testing::TestWithParam<std::string_view> {};

TEST_P(IllFormedLine, IsAFailedReadWithTheQuestionsMessageAndLocation) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  // The good line in front must still be accepted, so each line is judged by itself and not
  // together with the bytes that follow it.
  scripted.input = "ok\n" + std::string(GetParam()) + "\nnever read\n";
  LineBuffer first;
  EXPECT_EQ(read_one(first), "ok");
  LineBuffer buffer;
  EXPECT_EQ(exit_status_of([&] { read_one(buffer); }), 101);
  EXPECT_EQ(
      scripted.standard_error(),
      failure_report("src/test:1:2", "Could not read.: " + error_record("InvalidData", kNotUtf8)));
}

// Decoded without checks, C0 AF would be U+002F, ED A0 80 the surrogate U+D800, and F4 90 80 80
// U+110000, one past the last code point. A lone 80 continues nothing, and C3 28 follows a lead
// byte with "(".
INSTANTIATE_TEST_SUITE_P(Bytes, IllFormedLine,
                         ::testing::Values("\xFF", "name\xFE", "\xC0\xAF", "\xC1\xBF",
                                           "\xE0\x80\xAF", "\xF0\x80\x80\xAF",  // overlong
                                           "\xED\xA0\x80", "\xED\xBF\xBF",      // surrogates
                                           "\xF4\x90\x80\x80",
                                           "\xF5\x80\x80\x80",                   // above U+10FFFF
                                           "\xE2\x82", "a\xF0\x9F\x98", "\x80",  // cut short
                                           "\xC3\x28"));

TEST(ReadAnswerLine, ReaderFailureIsReportedAsTheSystemError) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  scripted.input = "partial line";
  // The failure strikes after all 12 bytes have been handed over. The partial line must not pass
  // for a last line without a newline, as "last" does in the first test.
  scripted.input_failure = InputFailure{scripted.input.size(), 21};
  LineBuffer buffer;
  EXPECT_EQ(exit_status_of([&] { read_one(buffer); }), 101);
  EXPECT_EQ(scripted.standard_error(),
            failure_report("src/test:1:2",
                           "Could not read.: Os { code: 21, kind: Uncategorized, message: "
                           "\"system text 21\" }"));
}

// No input is set, so the first read meets the end. Where read_answer_line returns std::nullopt,
// the required form ends the process with an UnexpectedEof report.
TEST(ReadRequiredAnswerLine, EndOfInputIsAFailedRead) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  LineBuffer buffer;
  EXPECT_EQ(exit_status_of([&] { read_required_answer_line(buffer, kTestRead); }), 101);
  EXPECT_EQ(scripted.standard_error(),
            failure_report("src/test:1:2",
                           "Could not read.: " + error_record("UnexpectedEof", kEndedEarly)));
}

}  // namespace
}  // namespace quorvane::testing
