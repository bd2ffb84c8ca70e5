// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// A fuzz session played over the scripted platform: its script set as the
// platform's, the program run as its entry runs it, and what it did copied
// into the session's record. Nothing here allocates once the platform's
// and the record's strings and lists have grown.

#include "fuzz/session.h"
#include "support/program_run.h"
#include "support/scripted_platform.h"

namespace quorvane::fuzzing {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

void play_recorded_session(const SessionScript& script, SessionRecord& record) {
  testing::ScriptedPlatform& scripted = testing::reset_scripted_platform(script);
  const auto status = testing::run_entry();

  std::int64_t paused = 0;
  for (const int seconds : scripted.pauses) {
    paused += seconds * kNanosecondsPerSecond;
  }
  // Every field, the texts copied into the room the record's own have.
  record.output.assign(scripted.output_text);
  record.error.assign(scripted.error_text);
  record.status = status.value_or(kFailedFast);
  record.paused_nanoseconds = paused;
  record.output_line_torn = scripted.output_line_torn;
}

}  // namespace quorvane::fuzzing
