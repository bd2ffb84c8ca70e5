// SPDX-License-Identifier: MIT

// The platform seam with no system underneath, for the fuzz targets: it
// hands out a session's input and its faults as the script says, and
// records what the program writes. It is built for speed: one session
// makes no allocation here once the record's strings have grown, and
// nothing is kept per transfer.

#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/run_session.h"
#include "fuzz/session.h"
#include "platform/platform.h"
#include "support/program_run.h"

namespace quorvane::fuzzing {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int32_t kBrokenPipe = 32;

// The session being played.
struct Playing {
  const SessionScript* script = nullptr;
  SessionRecord* record = nullptr;
  std::size_t read = 0;          // input bytes handed out
  std::size_t ends_passed = 0;   // of script->ends_at
  bool input_failed = false;     // the input failure has been given
  std::size_t output_taken = 0;  // bytes standard output took
};

Playing& playing() {
  static Playing current;
  return current;
}

// Between sessions: no input, and whatever is written goes nowhere.
const SessionScript kNoSession{};
SessionRecord& discarded() {
  static SessionRecord record;
  return record;
}

void start(const SessionScript& script, SessionRecord& record) {
  playing() = Playing{&script, &record};
}

// How many bytes the next read may hand out before the script's next event.
std::size_t readable(const Playing& now) {
  const SessionScript& script = *now.script;
  std::size_t until = script.input.size();
  if (now.ends_passed < script.ends_at.size()) {
    until = std::min(until, script.ends_at[now.ends_passed]);
  }
  if (script.input_failure && !now.input_failed) {
    until = std::min(until, script.input_failure->at);
  }
  return until - now.read;
}

}  // namespace

void play_recorded_session(const SessionScript& script, SessionRecord& record) {
  start(kNoSession, discarded());
  forget_earlier_run();
  record.clear();
  start(script, record);
  record.status = run_whole_program();
}

}  // namespace quorvane::fuzzing

namespace quorvane::platform {

using fuzzing::playing;

Transfer read_standard_input(std::span<char> block) {
  auto& now = playing();
  const auto& script = *now.script;
  std::size_t count = readable(now);
  if (count == 0) {
    // An end of input at the same place as the failure came before it.
    if (now.ends_passed < script.ends_at.size() && script.ends_at[now.ends_passed] == now.read) {
      ++now.ends_passed;
      return {};
    }
    if (script.input_failure && !now.input_failed && now.read == script.input_failure->at) {
      now.input_failed = true;
      return {0, ConsoleError::os(script.input_failure->code)};
    }
    return {};
  }
  const std::string_view rest = script.input.substr(now.read, count);
  if (script.read_block == 0) {
    const auto line_feed = rest.find('\n');
    count = line_feed == std::string_view::npos ? count : line_feed + 1;
  } else {
    count = std::min(count, script.read_block);
  }
  count = std::min(count, block.size());
  std::memcpy(block.data(), rest.data(), count);
  now.read += count;
  return {count, std::nullopt};
}

Transfer write_standard_output(std::span<const char> bytes) {
  auto& now = playing();
  const auto& script = *now.script;
  auto& record = *now.record;
  if (bytes.empty() || bytes.back() != '\n') {
    record.output_line_torn = true;
  }
  std::size_t count = bytes.size();
  if (script.write_block != 0) {
    count = std::min(count, script.write_block);
  }
  if (const auto& end = script.output_end) {
    if (now.output_taken == end->at) {
      if (end->kind == fuzzing::OutputEnd::Kind::Closed) {
        return {bytes.size(), std::nullopt};
      }
      return end->kind == fuzzing::OutputEnd::Kind::Zero ? Transfer{}
                                                         : Transfer{0, ConsoleError::os(end->code)};
    } else if (now.output_taken < end->at) {
      count = std::min(count, end->at - now.output_taken);
    }
  }
  record.output.append(bytes.data(), count);
  now.output_taken += count;
  return {count, std::nullopt};
}

bool write_standard_error(std::string_view text) {
  auto& now = playing();
  auto& error = now.record->error;
  std::string_view taken = text;
  if (const auto cut = now.script->error_cut_at) {
    taken = text.substr(0, *cut - std::min(*cut, error.size()));
  }
  error.append(taken);
  return taken.size() == text.size();
}

void write_backtrace() {}

void pause_for_seconds(int seconds) {
  playing().record->paused_nanoseconds += seconds * fuzzing::kNanosecondsPerSecond;
}

std::optional<std::string_view> environment_variable(const char*) { return std::nullopt; }

SystemText system_error_text(std::int32_t code) {
  if (const auto text = playing().script->system_text) {
    return text(code);
  }
  SystemText text;
  text.append("system text " + std::to_string(code) + "\n");
  return text;
}

ErrorCategory category_of(std::int32_t code) {
  if (const auto category = playing().script->category) {
    return category(code);
  }
  return code == fuzzing::kBrokenPipe ? ErrorCategory::BrokenPipe : ErrorCategory::Uncategorized;
}

void exit_process(int status) { throw testing::ProcessExit{status}; }

void fail_fast() { throw testing::ProcessFailFast{}; }

}  // namespace quorvane::platform
