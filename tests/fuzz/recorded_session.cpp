// SPDX-License-Identifier: MIT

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

void set_script(testing::ScriptedPlatform& scripted, const SessionScript& script) {
  scripted.input.assign(script.input);
  // A read block of 0 is a terminal's: up to the end of the next line.
  scripted.by_line = script.read_block == 0;
  if (script.read_block != 0) scripted.read_block = script.read_block;
  if (script.write_block != 0) scripted.write_block = script.write_block;
  scripted.ends_at.assign(script.ends_at.begin(), script.ends_at.end());
  scripted.input_failure = script.input_failure;
  scripted.output_end = script.output_end;
  scripted.error_cut_at = script.error_cut_at;
  scripted.system_text = script.system_text;
  scripted.category = script.category;
}

}  // namespace

void play_recorded_session(const SessionScript& script, SessionRecord& record) {
  testing::ScriptedPlatform& scripted = testing::reset_scripted_platform();
  set_script(scripted, script);
  const auto status = testing::run_entry();

  record.clear();
  record.status = status.value_or(kFailedFast);
  record.output.swap(scripted.output_text);
  record.error.swap(scripted.error_text);
  for (const int seconds : scripted.pauses) {
    record.paused_nanoseconds += seconds * kNanosecondsPerSecond;
  }
  record.output_line_torn = scripted.output_line_torn;
}

}  // namespace quorvane::fuzzing
