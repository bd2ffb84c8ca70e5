// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Renders every binary32 bit pattern and checks each text against the exact
// reference. Positive and negative patterns are taken together: the negative
// one must be "-" and the positive one's text.

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "text/exact_decimal.h"
#include "text/render_float.h"

namespace {

using quorvane::render_float;

// Splits the 2^31 patterns with a clear sign bit into 256 equal slices, which worker threads claim
// one at a time from a shared counter. Each worker counts into its own tally, so counting takes no
// lock, and main adds the tallies up once every thread is joined. Failures from all threads go
// through one mutex-guarded report that prints the first 20, while the tallies go on counting and
// decide the exit status.
struct Tally {
  std::uint64_t passed = 0;
  std::uint64_t failed = 0;
};

std::mutex report_mutex;
int failures_shown = 0;

void report(std::uint32_t bits, std::string_view text, std::string_view why) {
  const std::lock_guard lock(report_mutex);
  if (failures_shown++ < 20) {
    std::printf("FAILED 0x%08x: \"%.*s\": %.*s\n", bits, static_cast<int>(text.size()), text.data(),
                static_cast<int>(why.size()), why.data());
  }
}

std::string expected_special(float magnitude) {
  if (std::isnan(magnitude)) return "NaN";
  if (std::isinf(magnitude)) return "inf";
  return "0";
}

void check_range(std::uint32_t first, std::uint32_t last, Tally& tally) {
  for (std::uint32_t bits = first;; ++bits) {
    const float magnitude = std::bit_cast<float>(bits);
    const float negative = std::bit_cast<float>(bits | 0x80000000U);
    // Copied into a string because the view comes from a temporary that ends with this statement.
    const std::string positive_text(render_float(magnitude).view());
    const std::string negative_text(render_float(negative).view());

    std::string why;
    if (std::isfinite(magnitude) && magnitude != 0.0F) {
      why = quorvane::testing::check_rendering(magnitude, positive_text);
    } else if (positive_text != expected_special(magnitude)) {
      why = "wrong special value";
    }
    if (why.empty()) {
      ++tally.passed;
    } else {
      ++tally.failed;
      report(bits, positive_text, why);
    }

    // A NaN's text carries no sign, so both patterns give "NaN"; zero does keep its sign and must
    // give "-0".
    const std::string negative_expected =
        std::isnan(magnitude) ? positive_text : "-" + positive_text;
    if (negative_text == negative_expected) {
      ++tally.passed;
    } else {
      ++tally.failed;
      report(bits | 0x80000000U, negative_text, "not the sign and the magnitude's text");
    }
    // Tested at the end of the body so that `last` itself is checked, and so that a range ending
    // at 0xFFFFFFFF would stop instead of wrapping to 0.
    if (bits == last) break;
  }
}

}  // namespace

int main() {
  const auto start = std::chrono::steady_clock::now();
  // hardware_concurrency may return 0 when the count is unknown, hence at least one worker.
  const unsigned workers = std::max(1U, std::thread::hardware_concurrency());
  constexpr std::uint32_t kLastMagnitude = 0x7FFFFFFF;
  constexpr std::uint32_t kSlices = 256;
  // 0x7FFFFFFF / 256 is 0x7FFFFF, and one more makes 0x800000, so 256 slices cover 0 to 0x7FFFFFFF
  // exactly. The last one starts at 0x7F800000 and holds infinity and the NaNs.
  constexpr std::uint32_t kSliceSize = (kLastMagnitude / kSlices) + 1;

  // Sized before any thread starts and not resized after, since workers hold references to its
  // elements.
  std::vector<Tally> tallies(workers);
  std::mutex slice_mutex;
  std::uint32_t next_slice = 0;
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      for (;;) {
        std::uint32_t slice = 0;
        {
          const std::lock_guard lock(slice_mutex);
          if (next_slice == kSlices) return;
          slice = next_slice++;
          if (slice % 16 == 0) {
            std::printf("slice %u of %u\n", slice, kSlices);
            std::fflush(stdout);
          }
        }
        const std::uint32_t first = slice * kSliceSize;
        check_range(first, first + (kSliceSize - 1), tallies[w]);
      }
    });
  }
  for (auto& thread : threads) thread.join();

  Tally total;
  for (const auto& tally : tallies) {
    total.passed += tally.passed;
    total.failed += tally.failed;
  }
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("render_float over all 2^32 binary32 patterns, %u threads, %.0f s\n", workers,
              seconds);
  std::printf("%llu passed, %llu failed\n", static_cast<unsigned long long>(total.passed),
              static_cast<unsigned long long>(total.failed));
  return total.failed == 0 ? 0 : 1;
}
