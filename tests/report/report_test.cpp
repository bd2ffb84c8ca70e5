// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "report/report.h"

#include <gtest/gtest.h>

#include "report/figures.h"
#include "support/dialogue_text.h"
#include "support/scripted_platform.h"

namespace quorvane::testing {
namespace {

// Checks that an hourly figure lands in the right band at the cut-offs, and that a printed report
// is exactly the three figures followed by that band's advice. The band cases drive one
// parameterized test. The report tests reset the scripted platform, print, then compare the whole
// captured output with text built by figures() and the advice helpers, so a changed space or line
// break fails them.
struct BandCase {
  float hourly;
  FootprintBand band;
};

class Bands : public ::testing::TestWithParam<BandCase> {};

TEST_P(Bands, ClassifyAtTheBoundaries) {
  EXPECT_EQ(classify_footprint(GetParam().hourly), GetParam().band) << GetParam().hourly;
}

// Floats near 300 lie 2^-15 apart and those near 550 and 700 lie 2^-14 apart, so 299.99997F,
// 549.99994F and 699.99994F are the last floats below their boundaries.
INSTANTIATE_TEST_SUITE_P(Boundaries, Bands,
                         ::testing::Values(BandCase{0.0F, FootprintBand::Below},
                                           BandCase{299.99997F, FootprintBand::Below},
                                           BandCase{300.0F, FootprintBand::Around},
                                           BandCase{549.99994F, FootprintBand::Around},
                                           // 550 up to 700 is Around too, not Below.
                                           BandCase{550.0F, FootprintBand::Around},
                                           BandCase{600.0F, FootprintBand::Around},
                                           BandCase{699.99994F, FootprintBand::Around},
                                           BandCase{700.0F, FootprintBand::Above},
                                           BandCase{974.4F, FootprintBand::Above}));

TEST(PrintReport, WritesFiguresThenTheBandsAdvice) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  // 95.2 has no exact float, and times 24 it prints as 2284.7998, not 2284.8: the expected digits
  // pin single-precision arithmetic.
  print_report("Tester", 95.2F, 0);
  EXPECT_EQ(scripted.standard_output(),
            figures("Tester", "95.2", "2284.7998", "833952") + below_advice("Tester"));

  // The captured output is compared whole, so the previous report's text must be gone before the
  // next print.
  scripted = reset_scripted_platform();
  print_report("Tester", 300.0F, 0);
  EXPECT_EQ(scripted.standard_output(),
            figures("Tester", "300", "7200", "2628000") + around_advice("Tester", "0"));

  scripted = reset_scripted_platform();
  // An empty name is printed as nothing, so the hourly line starts with its comma.
  print_report("", 700.0F, 3);
  EXPECT_EQ(scripted.standard_output(),
            figures("", "700", "16800", "6132000") + above_advice("", "3"));
}

TEST(PrintReport, AroundAdviceLongerThanTheBufferArrivesWholeAndInOrder) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  // The name occurs once in the figures and once in the advice, which puts 1800 bytes of it in the
  // expected output.
  const std::string name(900, 'N');
  print_report(name, 306.6F, 5);
  EXPECT_EQ(scripted.standard_output(),
            figures(name, "306.6", "7358.4004", "2685816") + around_advice(name, "5"));
}

}  // namespace
}  // namespace quorvane::testing
