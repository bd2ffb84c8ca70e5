// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Every dialogue a person can have, 0 to 24 hours of each device, 390,625
// assessments in one session of the real program, each report held against
// figures worked out in exact arithmetic: the hourly, daily and yearly lines
// in the shortest digits that read back as the exact binary32 value, and the
// advice of the band that value falls in.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "e2e/run_binary.h"
#include "support/dialogue_text.h"
#include "support/exact_figures.h"
#include "text/exact_decimal.h"

namespace quorvane::e2e {
namespace {

constexpr int kMostHours = 24;
constexpr std::string_view kName = "Tester";
// One long session: the bound is for an emulated run on a loaded machine,
// and a little under the one the test has (tests/CMakeLists.txt), so that it
// is this test that says what ran out.
constexpr std::chrono::seconds kSessionBound{QUORVANE_EVERY_DIALOGUE_BOUND - 60};

// Every combination of hours, in the order the session answers them: the
// laptop's hours change slowest.
template <typename Visit>
void for_every_dialogue(Visit visit) {
  for (int laptop = 0; laptop <= kMostHours; ++laptop)
    for (int smartphone = 0; smartphone <= kMostHours; ++smartphone)
      for (int earphones = 0; earphones <= kMostHours; ++earphones)
        for (int wifi = 0; wifi <= kMostHours; ++wifi) visit({laptop, smartphone, earphones, wifi});
}

std::string every_dialogue_input() {
  std::string input;
  for_every_dialogue([&](const std::array<int, 4>& hours) {
    if (!input.empty()) input += "y\n";  // another assessment
    input += std::string(kName) + "\n" + testing::answers_for(hours);
  });
  return input + "n\n";
}

std::string describe(const std::array<int, 4>& hours) {
  return "hours " + std::to_string(hours[0]) + ", " + std::to_string(hours[1]) + ", " +
         std::to_string(hours[2]) + ", " + std::to_string(hours[3]);
}

// Reads the session's output one assessment at a time, each ending with the
// question whether to go on, and counts the lines that are not as they must be.
class ReportChecker {
 public:
  void take(std::string_view piece) {
    pending_.append(piece);
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find(testing::kRepeat, start)) != std::string::npos;) {
      end += testing::kRepeat.size();
      check_next(std::string_view(pending_).substr(start, end - start));
      start = end;
    }
    pending_.erase(0, start);
  }

  void expect_all_checked_and_exact(std::size_t dialogues) const {
    EXPECT_EQ(checked_, dialogues) << "assessments read from the output";
    EXPECT_EQ(pending_, testing::kFarewell) << "what followed the last assessment";
    EXPECT_EQ(wrong_lines_, 0U) << "of " << 4 * checked_
                                << " hourly, daily, yearly and advice lines; the first:\n"
                                << examples_;
  }

 private:
  void check_next(std::string_view block) {
    std::array<int, 4> hours{};
    std::size_t index = checked_++;
    for (std::size_t i = hours.size(); i-- > 0;) {
      hours[i] = static_cast<int>(index % (kMostHours + 1));
      index /= kMostHours + 1;
    }
    const testing::ExactFigures exact = testing::exact_figures(hours);
    const std::array<std::pair<std::string_view, testing::ExactBinary32>, 3> lines = {{
        {testing::kHourlyLabel, exact.hourly},
        {testing::kDailyLabel, exact.daily},
        {testing::kYearlyLabel, exact.yearly},
    }};
    std::array<std::string, 3> printed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      printed[i] = figure_after(block, lines[i].first);
      const std::string wrong = rendering_fault(lines[i].second, printed[i]);
      if (!wrong.empty())
        note_wrong(hours, std::string(lines[i].first) + printed[i] + ": " + wrong);
    }
    const std::string smartphone = std::to_string(hours[1]);
    const std::string advice =
        exact.band == FootprintBand::Above    ? testing::above_advice(kName, smartphone)
        : exact.band == FootprintBand::Around ? testing::around_advice(kName, smartphone)
                                              : testing::below_advice(kName);
    // Everything else, byte for byte, around the figures as printed.
    const std::string expected = std::string(testing::kGreeting) + testing::questions_for(hours) +
                                 testing::figures(kName, printed[0], printed[1], printed[2]) +
                                 advice + std::string(testing::kRepeat);
    if (block != expected) note_wrong(hours, "the advice, or the text around the figures, differs");
  }

  // Empty when `text` is the rendering of `value`, otherwise what is wrong.
  static std::string rendering_fault(testing::ExactBinary32 value, const std::string& text) {
    if (value == testing::ExactBinary32{}) return text == "0" ? "" : "zero is written 0";
    return testing::check_rendering(value.as_float(), text);
  }

  static std::string figure_after(std::string_view block, std::string_view label) {
    const std::size_t from = block.find(label);
    if (from == std::string_view::npos) return "(no such line)";
    const std::size_t start = from + label.size();
    const std::size_t end = block.find(testing::kFigureEnd, start);
    return std::string(block.substr(start, end == std::string_view::npos ? 0 : end - start));
  }

  void note_wrong(const std::array<int, 4>& hours, const std::string& what) {
    if (++wrong_lines_ <= 5) examples_ += describe(hours) + ": " + what + "\n";
  }

  std::string pending_;
  std::size_t checked_ = 0;
  std::size_t wrong_lines_ = 0;
  std::string examples_;
};

TEST(EveryDialogue, PrintsTheExactFiguresAndTheirAdvice) {
  ReportChecker checker;
  const Result run =
      run_quorvane({.input = every_dialogue_input(),
                    .input_kind = Input::File,
                    .timeout = kSessionBound,
                    .on_output = [&](std::string_view piece) { checker.take(piece); }});
  ASSERT_FALSE(run.timed_out) << "the session of every dialogue did not end within "
                              << kSessionBound.count() << " s";
  EXPECT_EQ(run.exit_status, 0) << run.error_output;
  checker.expect_all_checked_and_exact(390'625);
}

}  // namespace
}  // namespace quorvane::e2e
