// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// render_float beside std::to_chars shortest, on the same values. The small
// sets are cycled, so after a few rounds the branch predictor knows them;
// the distinct set is walked once per repetition, every value new, as the
// values of a real run would be.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "text/render_float.h"

namespace {

// Finite values spread over every exponent, and the figures a session prints.
std::vector<float> random_values() {
  std::mt19937 random(42);
  std::vector<float> values;
  while (values.size() < 4096) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

// 4,194,304 finite bit patterns, no two alike, in random order: more than
// any branch predictor can learn.
constexpr std::int64_t kDistinctCount = std::int64_t{1} << 22;

std::vector<float> distinct_values() {
  std::vector<std::uint32_t> patterns;
  patterns.reserve(static_cast<std::size_t>(kDistinctCount));
  // A step that is odd visits every 32-bit pattern once before it returns,
  // so these are all different; the non-finite ones are left out.
  constexpr std::uint32_t kStep = 0x9E3779B1U;
  for (std::uint32_t bits = 0; patterns.size() < patterns.capacity(); bits += kStep) {
    if (std::isfinite(std::bit_cast<float>(bits))) patterns.push_back(bits);
  }
  std::shuffle(patterns.begin(), patterns.end(), std::mt19937(7));
  std::vector<float> values;
  values.reserve(patterns.size());
  for (const std::uint32_t bits : patterns) values.push_back(std::bit_cast<float>(bits));
  return values;
}

std::vector<float> report_figures() {
  return {95.2F,   2284.7998F,  833952.0F,  71.96F, 1727.04F,   630369.56F,
          42.56F,  1021.44006F, 372825.63F, 40.6F,  974.39996F, 355656.0F,
          300.16F, 7203.84F,    2629401.8F, 974.4F};
}

// The longest texts the layout writes: the smallest subnormals (45 to 47
// characters, "0." and zeros) and the largest values (39 digits, mostly
// zeros after the shortest digits).
std::vector<float> longest_texts() {
  std::vector<float> values;
  for (std::uint32_t bits = 1; bits <= 2048; ++bits) {
    values.push_back(std::bit_cast<float>(bits));
    values.push_back(std::bit_cast<float>(0x7F7FFFFFU - bits + 1));
  }
  return values;
}

void BM_render_float(benchmark::State& state, const std::vector<float>& values) {
  std::size_t i = 0;
  for (auto _ : state) {
    auto text = quorvane::render_float(values[i++ % values.size()]);
    benchmark::DoNotOptimize(text);
  }
}

void BM_to_chars_shortest(benchmark::State& state, const std::vector<float>& values) {
  std::array<char, 64> text{};
  std::size_t i = 0;
  for (auto _ : state) {
    auto result = std::to_chars(text.begin(), text.end(), values[i++ % values.size()]);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(text);
  }
}

const std::vector<float> kRandom = random_values();
const std::vector<float> kDistinct = distinct_values();
const std::vector<float> kFigures = report_figures();
const std::vector<float> kLongest = longest_texts();

BENCHMARK_CAPTURE(BM_to_chars_shortest, random, kRandom);
BENCHMARK_CAPTURE(BM_render_float, random, kRandom);
// One pass over the distinct values per repetition: each is rendered once.
BENCHMARK_CAPTURE(BM_to_chars_shortest, distinct, kDistinct)->Iterations(kDistinctCount);
BENCHMARK_CAPTURE(BM_render_float, distinct, kDistinct)->Iterations(kDistinctCount);
BENCHMARK_CAPTURE(BM_to_chars_shortest, report_figures, kFigures);
BENCHMARK_CAPTURE(BM_render_float, report_figures, kFigures);
BENCHMARK_CAPTURE(BM_to_chars_shortest, longest_texts, kLongest);
BENCHMARK_CAPTURE(BM_render_float, longest_texts, kLongest);

}  // namespace
