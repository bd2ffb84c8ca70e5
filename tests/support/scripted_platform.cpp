// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "support/scripted_platform.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/kept_room.h"

namespace quorvane {
namespace testing {
namespace {

constexpr std::int32_t kBrokenPipe = 32;

// Keeps a transfer that took `taken` of what `stream` was given.
void record(ScriptedPlatform& scripted, Stream stream, std::string_view taken) {
  (stream == Stream::Output ? scripted.output_text : scripted.error_text).append(taken);
  scripted.extents.push_back({stream, taken.size()});
}

// How many bytes the next read may hand out before the script's next event.
std::size_t readable(const ScriptedPlatform& scripted) {
  std::size_t until = scripted.input.size();
  if (scripted.ends_passed < scripted.ends_at.size()) {
    until = std::min(until, scripted.ends_at[scripted.ends_passed]);
  }
  if (scripted.input_failure && !scripted.input_failed) {
    until = std::min(until, scripted.input_failure->at);
  }
  return until - std::min(until, scripted.input_position);
}

// A read with nothing to hand out before the script's next event: that event.
platform::Transfer input_event(ScriptedPlatform& scripted) {
  const std::size_t at = scripted.input_position;
  if (scripted.ends_passed < scripted.ends_at.size() &&
      scripted.ends_at[scripted.ends_passed] <= at) {
    ++scripted.ends_passed;
    return {};
  }
  if (scripted.input_failure && !scripted.input_failed && scripted.input_failure->at <= at) {
    scripted.input_failed = true;
    return {0, ConsoleError::os(scripted.input_failure->code)};
  }
  return {};
}

// A new platform in place of `scripted`, in the room it had grown.
void renew(ScriptedPlatform& scripted) {
  using Platform = ScriptedPlatform;
  start_afresh(scripted, &Platform::input, &Platform::ends_at, &Platform::output_text,
               &Platform::error_text, &Platform::extents, &Platform::pauses,
               &Platform::read_requests);
}

}  // namespace

std::vector<std::string> ScriptedPlatform::transfers() const {
  std::vector<std::string> texts;
  std::size_t offset = 0;
  for (const Extent& extent : extents) {
    if (extent.stream != Stream::Output) continue;
    texts.push_back(output_text.substr(offset, extent.size));
    offset += extent.size;
  }
  return texts;
}

std::vector<Written> ScriptedPlatform::transcript() const {
  std::vector<Written> written;
  std::size_t output_offset = 0;
  std::size_t error_offset = 0;
  for (const Extent& extent : extents) {
    const bool output = extent.stream == Stream::Output;
    std::size_t& offset = output ? output_offset : error_offset;
    written.push_back(
        {extent.stream, (output ? output_text : error_text).substr(offset, extent.size)});
    offset += extent.size;
  }
  return written;
}

ScriptedPlatform& scripted_platform() {
  static ScriptedPlatform scripted;
  return scripted;
}

ScriptedPlatform& reset_scripted_platform(const SessionScript& script) {
  ScriptedPlatform& scripted = scripted_platform();
  renew(scripted);
  // Whatever a run left behind goes to the empty record and is dropped.
  reset_process_streams();
  renew(scripted);
  static_cast<SessionScript&>(scripted) = script;
  return scripted;
}

ProgramRun run_scripted_program(std::string input,
                                const std::function<void(ScriptedPlatform&)>& prepare) {
  ScriptedPlatform& scripted = reset_scripted_platform();
  scripted.input = std::move(input);
  if (prepare) {
    prepare(scripted);
  }
  ProgramRun run;
  run.exit_status = run_entry();
  run.output = scripted.standard_output();
  run.transfers = scripted.transfers();
  run.error_output = scripted.standard_error();
  run.transcript = scripted.transcript();
  run.pauses = scripted.pauses;
  return run;
}

}  // namespace testing

namespace platform {

using testing::scripted_platform;

Transfer read_standard_input(std::span<char> block) {
  auto& scripted = scripted_platform();
  scripted.read_requests.push_back(block.size());
  std::size_t count = testing::readable(scripted);
  if (count == 0) {
    return testing::input_event(scripted);
  }
  const std::string_view rest = std::string_view(scripted.input).substr(scripted.input_position);
  if (scripted.by_line) {
    const auto line_feed = rest.substr(0, count).find('\n');
    if (line_feed != std::string_view::npos) count = line_feed + 1;
  }
  count = std::min({count, scripted.read_block, block.size()});
  std::memcpy(block.data(), rest.data(), count);
  scripted.input_position += count;
  return {count, std::nullopt};
}

// The scripted writer, written out in place: a fuzz target makes a
// hundred writes a session, and a result passed through one more struct is
// copied by the sanitizer's checked memcpy each time.
Transfer write_standard_output(std::span<const char> bytes) {
  auto& scripted = scripted_platform();
  if (bytes.empty() || bytes.back() != '\n') {
    scripted.output_line_torn = true;
  }
  if (scripted.write_override) {
    const Transfer step = scripted.write_override(bytes);
    if (const std::size_t taken = std::min(step.count, bytes.size()); taken > 0) {
      testing::record(scripted, testing::Stream::Output, {bytes.data(), taken});
      scripted.output_taken += taken;
    }
    return step;
  }
  std::size_t count = std::min(bytes.size(), scripted.write_block);
  if (const auto& end = scripted.output_end) {
    if (scripted.output_taken >= end->at) {
      switch (end->kind) {
        case testing::OutputEnd::Kind::Closed: return {bytes.size(), std::nullopt};
        case testing::OutputEnd::Kind::Zero: return {};
        case testing::OutputEnd::Kind::Fails: return {0, ConsoleError::os(end->code)};
      }
    }
    count = std::min(count, end->at - scripted.output_taken);
  }
  if (count > 0) {
    testing::record(scripted, testing::Stream::Output, {bytes.data(), count});
    scripted.output_taken += count;
  }
  return {count, std::nullopt};
}

// Past the cut, standard error takes nothing more: the rest of a piece it
// cut short is offered again, and refused.
Transfer write_standard_error(std::span<const char> bytes) {
  auto& scripted = scripted_platform();
  const std::string_view text(bytes.data(), bytes.size());
  if (scripted.error_writes_made++ == scripted.error_write_fails_at) {
    return {0, ConsoleError::os(testing::kBrokenPipe)};
  }
  std::string_view taken = text;
  if (const auto cut = scripted.error_cut_at) {
    taken = text.substr(0, *cut - std::min(*cut, scripted.error_text.size()));
  }
  // A piece the cut leaves nothing of is no transfer; an empty piece taken whole is one.
  if (!taken.empty() || taken.size() == text.size()) {
    testing::record(scripted, testing::Stream::Error, taken);
  }
  return {taken.size(), std::nullopt};
}

void write_backtrace() { ++scripted_platform().backtraces_written; }

void pause_for_seconds(int seconds) { scripted_platform().pauses.push_back(seconds); }

std::optional<std::string_view> environment_variable(const char* name) {
  const auto& variable = scripted_platform().backtrace_variable;
  if (variable && std::string_view(name) == "QUORVANE_BACKTRACE") {
    return *variable;
  }
  return std::nullopt;
}

// Ends with a line break, as most real system texts do, for the report to
// trim: a Windows one, the longer of the two.
SystemText system_error_text(std::int32_t code) {
  if (const auto text = scripted_platform().system_text) {
    return text(code);
  }
  SystemText text;
  text.append("system text ");
  text.append(std::to_string(code));
  text.append("\r\n");
  return text;
}

ErrorCategory category_of(std::int32_t code) {
  if (const auto category = scripted_platform().category) {
    return category(code);
  }
  return code == testing::kBrokenPipe ? ErrorCategory::BrokenPipe : ErrorCategory::Uncategorized;
}

void exit_process(int status) { throw testing::ProcessExit{status}; }

void fail_fast() { throw testing::ProcessFailFast{}; }

}  // namespace platform
}  // namespace quorvane
