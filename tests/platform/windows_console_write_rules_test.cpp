// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "platform/windows_console_write_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace quorvane::console_output {
namespace {

std::span<const char> span_of(std::string_view text) { return {text.data(), text.size()}; }

struct StepCase {
  std::string_view bytes;
  std::size_t most;
  std::size_t length;
};

class Step : public ::testing::TestWithParam<StepCase> {};

TEST_P(Step, EndsAtTheStartOfACharacter) {
  const StepCase& c = GetParam();
  EXPECT_EQ(step_length(span_of(c.bytes), c.most), c.length);
}

INSTANTIATE_TEST_SUITE_P(Cuts, Step,
                         ::testing::Values(StepCase{"abcdef", 8, 6},  // all of it fits
                                           StepCase{"abcdef", 6, 6},  // exactly
                                           StepCase{"abcdef", 4, 4},  // ASCII cuts anywhere
                                           StepCase{"ab\xE2\x80\x99z", 3, 2},  // before the ’
                                           StepCase{"ab\xE2\x80\x99z", 4, 2},  // still before it
                                           StepCase{"ab\xE2\x80\x99z", 5, 5},  // after it
                                           StepCase{"\xF0\x9F\x98\x80!", 2,
                                                    2},  // nothing before it: as it is
                                           StepCase{"a\xF0\x9F\x98\x80", 4, 1}));

// The byte that decides a cut is the first one past the step: it is read
// from the bytes that hold it, never from past the end of a view cut to the
// step's length. In a constant expression a read past the end of the array
// does not compile, so every cut of this text is tried at compile time.
constexpr std::array<char, 7> kMixed{'a', '\xC3', '\xAB', '\xE2', '\x80', '\x99', 'z'};

constexpr bool every_cut_stays_inside() {
  for (std::size_t size = 0; size <= kMixed.size(); ++size) {
    for (std::size_t most = 0; most <= size + 1; ++most) {
      if (step_length(std::span{kMixed}.first(size), most) > size) return false;
    }
  }
  return true;
}
static_assert(every_cut_stays_inside());

struct ShownCase {
  std::string_view text;
  std::size_t units;
  std::size_t bytes;
};

class Shown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(Shown, CountsTheWholeCharactersWritten) {
  const ShownCase& c = GetParam();
  EXPECT_EQ(bytes_shown(span_of(c.text), c.units), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, Shown,
    ::testing::Values(ShownCase{"abc", 0, 0}, ShownCase{"abc", 2, 2}, ShownCase{"abc", 3, 3},
                      ShownCase{"Zo\xC3\xAB!", 3, 4},         // ë: two bytes, one unit
                      ShownCase{"a\xE2\x80\x99z", 2, 4},      // ’: three bytes
                      ShownCase{"a\xF0\x9F\x98\x80z", 2, 1},  // half a pair: not shown
                      ShownCase{"a\xF0\x9F\x98\x80z", 3, 5},
                      ShownCase{"a\xF0\x9F\x98\x80z", 4, 6}));

}  // namespace
}  // namespace quorvane::console_output
