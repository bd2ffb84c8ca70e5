// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The report's figures worked out without the machine's floating point:
// exact integer arithmetic, each step rounded to binary32 once, to the
// nearest with ties to even. What the program prints is held against it,
// whatever the compiler's or the processor's way with float.

#include <array>
#include <cstdint>
#include <string_view>

#include "report/figures.h"

namespace quorvane::testing {

// A binary32 value of at least 1 (or 0), exactly, in units of 2^-23: every
// figure of the report is one, and so is each factor.
struct ExactBinary32 {
  std::uint64_t units = 0;

  [[nodiscard]] float as_float() const;  // exact: the value has 24 significant bits
  friend bool operator==(ExactBinary32, ExactBinary32) = default;
};

// The decimal `numerator / denominator` rounded to binary32.
ExactBinary32 binary32_of_fraction(std::uint64_t numerator, std::uint64_t denominator);

struct ExactFigures {
  ExactBinary32 hourly;
  ExactBinary32 daily;
  ExactBinary32 yearly;
  FootprintBand band;
};

// The report for these hours a day of the laptop, smartphone, earphones and
// Wi-Fi, from the factors written as decimals.
ExactFigures exact_figures(const std::array<int, 4>& hours);

}  // namespace quorvane::testing
