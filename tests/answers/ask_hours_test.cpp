// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "answers/ask_hours.h"

#include <gtest/gtest.h>

#include "support/dialogue_text.h"
#include "support/failure_report.h"
#include "support/scripted_platform.h"

namespace quorvane::testing {
namespace {

// Runs ask_hours against a scripted platform: a test resets the platform, sets its input, asks,
// and then compares everything written with the expected prompts and messages. The parameterised
// cases sort single replies into accepted hours, numbers out of range and texts that are not
// numbers. The remaining tests cover a run of refusals and input that ends before an acceptable
// reply.
constexpr ReadFailure kHoursRead{"Hours not read.", {"src/test:3:4"}};

struct HoursCase {
  std::string_view reply;
  std::optional<std::int32_t> accepted;  // nothing: rejected with `message`
  std::string_view message;
};

class HoursReply : public ::testing::TestWithParam<HoursCase> {};

// The reply under test, then 24 so that a rejected reply still lets the
// prompt return.
TEST_P(HoursReply, IsAcceptedOrRejectedWithTheRightMessage) {
  const HoursCase& c = GetParam();
  ScriptedPlatform& scripted = reset_scripted_platform();
  scripted.input = std::string(c.reply) + "\n24\n";
  const std::int32_t hours = ask_hours("Wifi", kHoursRead);
  if (c.accepted) {
    EXPECT_EQ(hours, *c.accepted);
    // Exactly one prompt: an accepted reply ends the asking, so the spare 24 plays no part.
    EXPECT_EQ(scripted.standard_output(), hours_prompt("Wifi"));
  } else {
    EXPECT_EQ(hours, 24);
    EXPECT_EQ(scripted.standard_output(),
              hours_prompt("Wifi") + std::string(c.message) + hours_prompt("Wifi"));
  }
}

// The two messages part at the limits of a 32-bit integer: 2147483647 is a number out of range and
// gets kInvalid, while 2147483648 does not fit and gets kNotNumeric. "-0" counts as a number,
// zero, and is refused as "0" is.
INSTANTIATE_TEST_SUITE_P(
    Replies, HoursReply,
    ::testing::Values(
        HoursCase{"24", 24, ""}, HoursCase{"1", 1, ""}, HoursCase{" 7 ", 7, ""},
        HoursCase{"\t7\t", 7, ""}, HoursCase{"+5", 5, ""}, HoursCase{"007", 7, ""},
        HoursCase{"0", std::nullopt, kInvalid}, HoursCase{"25", std::nullopt, kInvalid},
        HoursCase{"-3", std::nullopt, kInvalid}, HoursCase{"-0", std::nullopt, kInvalid},
        HoursCase{"2147483647", std::nullopt, kInvalid},
        HoursCase{"-2147483648", std::nullopt, kInvalid},
        HoursCase{"abc", std::nullopt, kNotNumeric}, HoursCase{"", std::nullopt, kNotNumeric},
        HoursCase{"+", std::nullopt, kNotNumeric}, HoursCase{"-", std::nullopt, kNotNumeric},
        HoursCase{"+-5", std::nullopt, kNotNumeric}, HoursCase{"-+5", std::nullopt, kNotNumeric},
        HoursCase{"++5", std::nullopt, kNotNumeric}, HoursCase{"1 2", std::nullopt, kNotNumeric},
        HoursCase{"5.5", std::nullopt, kNotNumeric}, HoursCase{"5,0", std::nullopt, kNotNumeric},
        HoursCase{"5h", std::nullopt, kNotNumeric}, HoursCase{"1e1", std::nullopt, kNotNumeric},
        HoursCase{"0x5", std::nullopt, kNotNumeric},
        HoursCase{"2147483648", std::nullopt, kNotNumeric},
        HoursCase{"-2147483649", std::nullopt, kNotNumeric},
        HoursCase{"99999999999999999999", std::nullopt, kNotNumeric},
        HoursCase{"\xEF\xBC\x95", std::nullopt, kNotNumeric},  // full-width 5
        HoursCase{"\xD9\xA5", std::nullopt, kNotNumeric}));    // Arabic-Indic 5

TEST(AskHours, AsksAgainWithoutLimit) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  // Four refusals, then an answer: "x" and the empty line are not numeric, 0 and 30 are out of
  // range, and 12 is accepted, which makes five prompts.
  scripted.input = "x\n0\n\n30\n12\n";
  EXPECT_EQ(ask_hours("Laptop", kHoursRead), 12);
  EXPECT_EQ(scripted.standard_output(),
            hours_prompt("Laptop") + std::string(kNotNumeric) + hours_prompt("Laptop") +
                std::string(kInvalid) + hours_prompt("Laptop") + std::string(kNotNumeric) +
                hours_prompt("Laptop") + std::string(kInvalid) + hours_prompt("Laptop"));
}

// The question reports a reply it could not read with the failure it was handed.
TEST(AskHours, AFailedReadIsReportedWithTheGivenFailure) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  // "5.5" is refused like any other bad reply; it is the read after it that meets the end of the
  // input, hence UnexpectedEof below.
  scripted.input = "5.5\n";
  EXPECT_EQ(exit_status_of([] { ask_hours("Wifi", kHoursRead); }), 101);
  // The place and the leading message both come from kHoursRead, and the error record follows
  // them.
  EXPECT_EQ(scripted.standard_error(),
            failure_report("src/test:3:4",
                           "Hours not read.: " + error_record("UnexpectedEof", kEndedEarly)));
}

}  // namespace
}  // namespace quorvane::testing
