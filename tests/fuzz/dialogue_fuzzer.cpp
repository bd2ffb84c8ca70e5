// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Drives the whole program over the scripted platform with arbitrary
// input bytes, cut into blocks and its output taken in pieces as the first
// byte says, and holds the run to a reference: the same input read one
// line per block, as a terminal gives it, with every write taken whole.
// However the bytes arrive and leave, both streams, the exit status and
// the pause must be the reference's, byte for byte. The reference itself
// must end as a run can: status 0 after the farewell and the pause, or 101
// after exactly one failure report, and no transfer to standard output may
// stop inside a line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/process_end.h"
#include "fuzz/session.h"
#include "support/dialogue_text.h"

namespace {

using namespace quorvane::fuzzing;

constexpr std::int64_t kPauseNanoseconds = 5'000'000'000;
// Every site a report names is a place in the program's sources.
constexpr std::string_view kSiteStart = "src/";
// The most a write may take at once: all, a line or so, half the writer's
// buffer, nearly all of it.
constexpr std::array<std::size_t, 4> kWriteBlocks = {SessionScript::kWhole, 64, 512, 1000};

void check(bool holds) {
  if (!holds) std::abort();
}

void check_ends_as_a_run_can(const SessionRecord& run) {
  check(!run.output_line_torn);
  if (run.status == 0) {
    check(run.error.empty());
    check(std::string_view(run.output).ends_with(quorvane::testing::kFarewell));
    check(run.paused_nanoseconds == kPauseNanoseconds);
  } else {
    check(run.status == 101);
    check(run.paused_nanoseconds == 0);
    const std::string_view report = run.error;
    check(report.starts_with(quorvane::kReportHeading) &&
          report.substr(quorvane::kReportHeading.size()).starts_with(kSiteStart));
    check(run.error.find("thread", 1) == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  static SessionRecord reference;
  play_recorded_session({.input = std::string(input), .by_line = true}, reference);
  check_ends_as_a_run_can(reference);

  static SessionRecord run;
  play_recorded_session({.input = std::string(input),
                         .read_block = 1 + data[0] % 64U,
                         .write_block = kWriteBlocks[data[0] / 64U]},
                        run);
  check(run.output == reference.output);
  check(run.error == reference.error);
  check(run.status == reference.status);
  check(run.paused_nanoseconds == reference.paused_nanoseconds);
  check(!run.output_line_torn);
  return 0;
}
