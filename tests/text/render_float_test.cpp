// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/render_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "text/exact_decimal.h"

namespace quorvane {
namespace {

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

struct Rendering {
  float value;
  std::string_view text;
};

class RenderFloat : public ::testing::TestWithParam<Rendering> {};

TEST_P(RenderFloat, GivesTheExactText) {
  EXPECT_EQ(render_float(GetParam().value).view(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RenderFloat,
    ::testing::Values(
        Rendering{56.0F, "56"}, Rendering{0.0F, "0"}, Rendering{-0.0F, "-0"},
        Rendering{95.2F, "95.2"}, Rendering{2284.7998046875F, "2284.7998"},
        Rendering{1021.4400634765625F, "1021.44006"}, Rendering{23385.6015625F, "23385.602"},
        Rendering{372825.625F, "372825.63"}, Rendering{2629401.75F, "2629401.8"},
        Rendering{8535744.0F, "8535744"}, Rendering{0.125F, "0.125"}, Rendering{0.1F, "0.1"},
        Rendering{0.05F, "0.05"}, Rendering{1e10F, "10000000000"}, Rendering{-1.5F, "-1.5"},
        Rendering{std::numeric_limits<float>::max(), "340282350000000000000000000000000000000"},
        Rendering{std::numeric_limits<float>::denorm_min(),
                  "0.000000000000000000000000000000000000000000001"},
        Rendering{-std::numeric_limits<float>::denorm_min(),
                  "-0.000000000000000000000000000000000000000000001"},
        Rendering{std::numeric_limits<float>::quiet_NaN(), "NaN"},
        Rendering{-std::numeric_limits<float>::quiet_NaN(), "NaN"},
        Rendering{from_bits(0x7F800001), "NaN"},
        Rendering{std::numeric_limits<float>::infinity(), "inf"},
        Rendering{-std::numeric_limits<float>::infinity(), "-inf"},
        // Exact ties between two shortest candidates go to the larger.
        Rendering{1.00390625F, "1.0039063"}, Rendering{1024.03125F, "1024.0313"},
        Rendering{19.880001F, "19.880001"}, Rendering{1.0F, "1"}, Rendering{1e-5F, "0.00001"},
        Rendering{123456789.0F, "123456790"}, Rendering{16777216.0F, "16777216"}));

// The point before, among and after the digits; digits after the point that
// begin with zeros; whole numbers with zeros after their digits.
INSTANTIATE_TEST_SUITE_P(
    Layout, RenderFloat,
    ::testing::Values(Rendering{0.012345678F, "0.012345678"}, Rendering{0.12345678F, "0.12345678"},
                      Rendering{1.2345678F, "1.2345678"}, Rendering{12.345678F, "12.345678"},
                      Rendering{1234567.8F, "1234567.8"}, Rendering{12345678.0F, "12345678"},
                      Rendering{1.0000001F, "1.0000001"}, Rendering{100000.01F, "100000.01"},
                      Rendering{3.0000002F, "3.0000002"}, Rendering{10.5F, "10.5"},
                      Rendering{0.5F, "0.5"}, Rendering{5e-8F, "0.00000005"},
                      Rendering{120000.0F, "120000"}, Rendering{1234567.0F, "1234567"},
                      Rendering{1.5e-40F, "0.00000000000000000000000000000000000000015"}));

// Every exact tie of binary32. A value m x 2^k (m odd) lies halfway between
// two decimals D and D + 1 of last place 10^q only when k = q - 1 and either
// m = (2D + 1) x 5^q (q >= 0) or m x 5^-q = 2D + 1 (q < 0); with m < 2^24
// and D < 10^9 that leaves q from -13 to 10. Where the program and
// std::to_chars (ties to even) differ, it must be such a tie, rendered as the
// reference says.
TEST(RenderFloat, EveryExactTieGoesToTheLargerCandidate) {
  int differences = 0;
  for (int q = -13; q <= 10; ++q) {
    const std::uint64_t five_to_q = static_cast<std::uint64_t>(std::pow(5.0, std::abs(q)));
    for (std::uint64_t m = 1; m < (1U << 24); m += 2) {
      if (q >= 0 && m % five_to_q != 0) continue;
      if (q < 0 && m * five_to_q >= 2'000'000'000) break;
      const float value = std::ldexp(static_cast<float>(m), q - 1);
      std::array<char, 32> even{};
      const auto end = std::to_chars(even.begin(), even.end(), value).ptr;
      const std::string_view shortest(even.data(), static_cast<std::size_t>(end - even.data()));
      const RenderedNumber rendered = render_float(value);
      const std::string_view ours = rendered.view();
      if (ours != shortest) {
        ++differences;
        ASSERT_EQ(testing::check_rendering(value, ours), "") << ours;
      }
    }
  }
  EXPECT_GT(differences, 1000);
}

// Where the gap below a value is half the gap above: powers of two, with
// their neighbours, and the edges of the subnormal range.
TEST(RenderFloat, PowersOfTwoAndSubnormalsMatchTheReference) {
  for (int exponent = -149; exponent <= 127; ++exponent) {
    const float power = std::ldexp(1.0F, exponent);
    for (const float value : {power, std::nextafter(power, 0.0F),
                              std::nextafter(power, std::numeric_limits<float>::infinity())}) {
      if (value == 0.0F || std::isinf(value)) continue;
      EXPECT_EQ(testing::check_rendering(value, render_float(value).view()), "")
          << std::bit_cast<std::uint32_t>(value);
    }
  }
  for (std::uint32_t bits = 1; bits < 0x00000400; ++bits) {
    EXPECT_EQ(testing::check_rendering(from_bits(bits), render_float(from_bits(bits)).view()), "");
  }
  for (std::uint32_t bits = 0x007FFC00; bits <= 0x00800400; ++bits) {
    EXPECT_EQ(testing::check_rendering(from_bits(bits), render_float(from_bits(bits)).view()), "");
  }
}

TEST(RenderFloat, RandomPatternsMatchTheReference) {
  std::mt19937 random(20261216);
  for (int i = 0; i < 200'000; ++i) {
    const std::uint32_t bits = random() & 0x7FFFFFFF;
    const float value = from_bits(bits);
    if (!std::isfinite(value) || value == 0.0F) continue;
    const std::string text(render_float(value).view());
    ASSERT_EQ(testing::check_rendering(value, text), "") << std::hex << bits << " " << text;
    ASSERT_EQ(render_float(-value).view(), "-" + text);
  }
}

// The reference itself must reject wrong texts, or it proves nothing.
TEST(ExactReference, RejectsWrongRenderings) {
  EXPECT_EQ(testing::check_rendering(95.2F, "95.2"), "");
  EXPECT_NE(testing::check_rendering(95.2F, "95.20"), "");
  EXPECT_NE(testing::check_rendering(95.2F, "95.19999"), "");
  EXPECT_NE(testing::check_rendering(95.2F, "95.3"), "");
  EXPECT_NE(testing::check_rendering(372825.625F, "372825.62"), "");
  EXPECT_EQ(testing::check_rendering(372825.625F, "372825.63"), "");
  EXPECT_NE(testing::check_rendering(1e10F, "1e10"), "");
  EXPECT_NE(testing::check_rendering(1e10F, "10000000000.0"), "");
  EXPECT_NE(testing::check_rendering(0.5F, ".5"), "");
  EXPECT_NE(testing::check_rendering(0.5F, "00.5"), "");
  EXPECT_NE(testing::check_rendering(0.1F, "0.100000001"), "");
}

}  // namespace
}  // namespace quorvane
