// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "answers/reply_failures.h"
#include "main/device_catalogue.h"
#include "report/figures.h"
#include "support/dialogue_text.h"
#include "support/exact_figures.h"
#include "support/failure_report.h"
#include "support/scripted_platform.h"

namespace quorvane::testing {
namespace {

// Plays whole scripted sessions of the program and checks what they print, and checks the
// arithmetic behind the report directly. Most sessions start from four hours in the order laptop,
// smartphone, third and fourth device: answers_for turns them into typed input,
// run_scripted_program plays it, and the expected text is built from the dialogue helpers. The
// figure tests skip the dialogue and compare the program's binary32 results bit by bit with
// exact_figures. Each run gets its own complete input, so the tests share only constants and need
// no order.
struct WorkedExample {
  std::array<int, 4> hours;
  // Kept as text because the printed digits are under test: 95.2 an hour is 2284.8 a day in
  // decimal, but the binary32 product prints as 2284.7998.
  std::string_view hourly, daily, yearly;
  FootprintBand band;
  // The second of the four hours as the advice prints it. Rows in the Below band leave it empty,
  // since advice_for does not read it there.
  std::string_view advice_hours;
};

std::string advice_for(const WorkedExample& example, std::string_view name) {
  // A band that matches no case yields an empty string, so the session's expected text would lack
  // its advice and the comparison would fail.
  switch (example.band) {
    case FootprintBand::Above: return above_advice(name, example.advice_hours);
    case FootprintBand::Around: return around_advice(name, example.advice_hours);
    case FootprintBand::Below: return below_advice(name);
  }
  return {};
}

class WorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

// One whole session per row: name, the four devices, the report, then no.
TEST_P(WorkedExamples, WholeSessionPrintsExactBytes) {
  const WorkedExample& example = GetParam();
  // The closing n answers the repeat question, so the session holds exactly one assessment.
  const auto run = run_scripted_program("Tester\n" + answers_for(example.hours) + "n\n");

  const std::string expected = std::string(kGreeting) + questions_for(example.hours) +
                               figures("Tester", example.hourly, example.daily, example.yearly) +
                               advice_for(example, "Tester") + std::string(kRepeat) +
                               std::string(kFarewell);
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.error_output, "");
}

// The rows imply 28, 5.32, 1.68 and 5.6 for one hour of each device in turn. So 15, 22, 17 and 24
// hours give 420 + 117.04 + 28.56 + 134.4 = 700, which pins the boundary itself to Above.
INSTANTIATE_TEST_SUITE_P(
    Report, WorkedExamples,
    ::testing::Values(
        WorkedExample{{0, 0, 0, 0}, "0", "0", "0", FootprintBand::Below, ""},
        WorkedExample{{3, 0, 0, 2}, "95.2", "2284.7998", "833952", FootprintBand::Below, ""},
        WorkedExample{{2, 3, 0, 0}, "71.96", "1727.04", "630369.56", FootprintBand::Below, ""},
        WorkedExample{{0, 8, 0, 0}, "42.56", "1021.44006", "372825.63", FootprintBand::Below, ""},
        WorkedExample{{1, 1, 1, 1}, "40.6", "974.39996", "355656", FootprintBand::Below, ""},
        WorkedExample{{10, 0, 12, 0}, "300.16", "7203.84", "2629401.8", FootprintBand::Around, "0"},
        WorkedExample{{10, 5, 0, 0}, "306.6", "7358.4004", "2685816", FootprintBand::Around, "5"},
        WorkedExample{{24, 6, 0, 0}, "703.92", "16894.08", "6166339", FootprintBand::Above, "6"},
        WorkedExample{{15, 22, 17, 24}, "700", "16800", "6132000", FootprintBand::Above, "22"},
        WorkedExample{
            {24, 24, 24, 24}, "974.4", "23385.602", "8535744", FootprintBand::Above, "24"},
        // Between 550 and 700: the Around advice, not Below.
        WorkedExample{{21, 0, 0, 0}, "588", "14112", "5150880", FootprintBand::Around, "0"}));

float hourly_for(const DeviceHours& hours) { return hourly_of(kDeviceCatalogue, hours); }

// Compares representations instead of values, so a difference in the last bit shows, and so would
// a zero of the wrong sign, which == accepts.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Hours that show binary32 at work, and each band.
constexpr DeviceHours kHeldToTheExactFigures[] = {{0, 1, 2, 2},     {0, 0, 1, 24},   {1, 1, 1, 1},
                                                  {3, 0, 0, 2},     {0, 8, 0, 0},    {10, 0, 12, 0},
                                                  {15, 22, 17, 24}, {24, 24, 24, 24}};

// Labels a failing row in the loops below, for example "0 1 2 2".
std::string hours_text(const DeviceHours& hours) {
  return std::to_string(hours[0]) + " " + std::to_string(hours[1]) + " " +
         std::to_string(hours[2]) + " " + std::to_string(hours[3]);
}

// Every product and partial sum is rounded to binary32, in catalogue order;
// a double sum or another order gives a different last bit. The program's
// sum is held to the exact one, and to the values that show the rounding.
TEST(HourlyFigure, IsTheExactBinary32Sum) {
  const float near_19_88 = 19.88F;
  const float near_136_08 = 136.08F;
  // The second argument of nextafter only gives the direction: the sum must land one binary32 step
  // above the float nearest 19.88, and the next one a step below the float nearest 136.08.
  EXPECT_EQ(bits(hourly_for({0, 1, 2, 2})), bits(std::nextafter(near_19_88, 100.0F)));
  EXPECT_EQ(bits(hourly_for({0, 0, 1, 24})), bits(std::nextafter(near_136_08, 0.0F)));
  EXPECT_EQ(hourly_for({1, 1, 1, 1}), 40.6F);
  EXPECT_EQ(hourly_for({24, 24, 24, 24}), 974.4F);
  EXPECT_EQ(hourly_for({24, 0, 0, 0}), 672.0F);
  EXPECT_EQ(hourly_for({0, 0, 0, 0}), 0.0F);
  for (const DeviceHours& hours : kHeldToTheExactFigures) {
    EXPECT_EQ(bits(hourly_for(hours)), bits(exact_figures(hours).hourly.as_float()))
        << hours_text(hours);
  }
}

// The daily and yearly figures and the band, from the program's hourly
// total, against the exact ones.
TEST(Figures, AreTheExactBinary32Products) {
  for (const DeviceHours& hours : kHeldToTheExactFigures) {
    // Starts from the program's own rounded hourly total, so an error in the sum can surface here
    // as well as in the products.
    const Figures figures = figures_of(hourly_for(hours));
    const ExactFigures exact = exact_figures(hours);
    EXPECT_EQ(bits(figures.daily), bits(exact.daily.as_float())) << hours_text(hours);
    EXPECT_EQ(bits(figures.yearly), bits(exact.yearly.as_float())) << hours_text(hours);
    EXPECT_EQ(figures.band, exact.band) << hours_text(hours);
  }
}

TEST(Assessment, RoundedSumsShowInTheReport) {
  const auto run = run_scripted_program("A\n" + answers_for({0, 1, 2, 2}) + "n\n");
  // The one-step difference must survive formatting: 19.880001, not 19.88.
  EXPECT_NE(run.output.find(hourly_line("A", "19.880001")), std::string::npos);
  const auto second = run_scripted_program("A\n" + answers_for({0, 0, 1, 24}) + "n\n");
  EXPECT_NE(second.output.find(hourly_line("A", "136.07999")), std::string::npos);
}

TEST(Assessment, UnrecognisedDeviceReplyAsksTheSameDeviceAgain) {
  // Three replies are refused: a word, an empty line and a near miss. Of the five n that follow,
  // four answer the devices and the last answers the repeat question.
  const auto run = run_scripted_program("Tester\nmaybe\n\nyep\nn\nn\nn\nn\nn\n");
  const std::string expected =
      std::string(kGreeting) + device_question("Laptop") + std::string(kInvalid) +
      device_question("Laptop") + std::string(kInvalid) + device_question("Laptop") +
      std::string(kInvalid) + questions_for({0, 0, 0, 0}) + figures("Tester", "0", "0", "0") +
      below_advice("Tester") + std::string(kRepeat) + std::string(kFarewell);
  EXPECT_EQ(run.output, expected);
}

TEST(Assessment, NameIsTrimmedButOtherwiseKept) {
  // The tab, the spaces, the no-break space (C2 A0) and the carriage return at the ends go; the
  // double space and the capitals inside stay.
  const auto run =
      run_scripted_program("  \t Ann  de LA Cruz \xC2\xA0\r\n" + answers_for({0, 0, 0, 0}) + "n\n");
  EXPECT_NE(run.output.find(figures("Ann  de LA Cruz", "0", "0", "0")), std::string::npos);
  EXPECT_NE(run.output.find(below_advice("Ann  de LA Cruz")), std::string::npos);
}

TEST(Assessment, EmptyNameIsAccepted) {
  const auto run = run_scripted_program("\n" + answers_for({24, 6, 0, 0}) + "n\n");
  // With no name the hourly line must still follow an empty line directly.
  EXPECT_NE(run.output.find("\n\n" + hourly_line("", "703.92")), std::string::npos);
  EXPECT_NE(run.output.find(above_advice("", "6")), std::string::npos);
}

// The catalogue tells the smartphone by its place; a reordered catalogue
// must move the mark with it.
static_assert(kDeviceCatalogue[kSmartphonePosition].device_name == kDevices[1]);

// The advice names the smartphone's hours alone, whatever the other devices'
// (the smartphone is the second question), in both advice texts that name
// hours.
struct AdviceHoursCase {
  std::array<int, 4> hours;
  std::string_view smartphone_hours;
};

class AdviceHours : public ::testing::TestWithParam<AdviceHoursCase> {};

TEST_P(AdviceHours, AreThoseOfTheSmartphone) {
  const auto run = run_scripted_program("P\n" + answers_for(GetParam().hours) + "n\n");
  // The words on both sides of the number keep 7 from matching inside 17 or 70.
  const std::string named =
      "You use your smartphone for " + std::string(GetParam().smartphone_hours) + " hours.";
  EXPECT_NE(run.output.find(named), std::string::npos) << run.output;
}

// In each row the smartphone's hours differ from the other three, so naming another device's hours
// fails. Below has no row because its advice takes no hours.
INSTANTIATE_TEST_SUITE_P(Bands, AdviceHours,
                         ::testing::Values(AdviceHoursCase{{24, 7, 24, 24}, "7"},   // Above
                                           AdviceHoursCase{{24, 0, 24, 24}, "0"},   // Above
                                           AdviceHoursCase{{24, 7, 23, 22}, "7"},   // Above
                                           AdviceHoursCase{{3, 24, 22, 21}, "24"},  // Around
                                           AdviceHoursCase{{21, 0, 2, 3}, "0"}));   // Around

TEST(Assessment, RepliesAreNormalised) {
  // Case and surrounding white space are ignored, including the no-break space and the ideographic
  // space (E3 80 80). Two yes replies with one hour each give 28 + 5.32 = 33.32.
  const auto run = run_scripted_program("P\n YES \n1\n\xC2\xA0y\xE3\x80\x80\n1\nN\nFalse\nn\n");
  EXPECT_EQ(run.output, std::string(kGreeting) + questions_for({1, 1, 0, 0}) +
                            figures("P", "33.32", "799.68", "291883.2") + below_advice("P") +
                            std::string(kRepeat) + std::string(kFarewell));
}

// End of input inside an assessment cannot be answered: a failed read of
// that question, never an endless repetition.
struct EndOfInputCase {
  std::string_view input;
  ReadFailure failure;
};

class EndOfInputInsideAssessment : public ::testing::TestWithParam<EndOfInputCase> {};

TEST_P(EndOfInputInsideAssessment, IsAFailedReadOfThatQuestion) {
  const auto run = run_scripted_program(std::string(GetParam().input));
  EXPECT_EQ(run.exit_status, 101);
  EXPECT_EQ(run.error_output,
            failure_report(GetParam().failure, error_record("UnexpectedEof", kEndedEarly)));
  // The run fails before any farewell, so no pause may have been asked for.
  EXPECT_TRUE(run.pauses.empty());
}

// Input ends at the name, at a device question repeated after "maybe", and at an hours question
// after "lots": a refused reply must not change which question the failure names.
INSTANTIATE_TEST_SUITE_P(Questions, EndOfInputInsideAssessment,
                         ::testing::Values(EndOfInputCase{"", kReadFailures.name},
                                           EndOfInputCase{"Name\nmaybe\n", kReadFailures.device},
                                           EndOfInputCase{"Name\ny\nlots\n", kReadFailures.hours}));

TEST(Assessment, LastLineWithoutLineFeedIsAReply) {
  const auto run = run_scripted_program("Tester\n" + answers_for({0, 0, 0, 0}) + "no");
  EXPECT_EQ(run.exit_status, 0);
  // An unrecognised reply would put other text between the repeat question and the farewell, so
  // this ending shows that "no" was understood.
  EXPECT_TRUE(run.output.ends_with(std::string(kRepeat) + std::string(kFarewell)));
}

}  // namespace
}  // namespace quorvane::testing
