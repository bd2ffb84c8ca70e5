// SPDX-License-Identifier: MIT

#include "support/fake_platform.h"

#include <algorithm>
#include <cstring>

namespace quorvane {
namespace testing {

// Plays the operating system for in-process tests, with one shared FakePlatform as both script and
// record. The functions in the platform namespace take input and faults from it and note transfers
// and pauses in it. run_program resets it, applies the script, runs the entry and copies the
// record out. Ending the process is an exception here, so control returns to the test.
std::vector<std::string> FakePlatform::transfers() const {
  std::vector<std::string> texts;
  for (const auto& written : transcript) {
    if (written.stream == Stream::Output) texts.push_back(written.text);
  }
  return texts;
}

std::string FakePlatform::standard_output() const {
  std::string text;
  for (const auto& written : transcript) {
    if (written.stream == Stream::Output) text += written.text;
  }
  return text;
}

std::string FakePlatform::standard_error() const {
  std::string text;
  for (const auto& written : transcript) {
    if (written.stream == Stream::Error) text += written.text;
  }
  return text;
}

// The object is created on first use and stays at one address. A reset assigns into it, so
// references taken earlier remain valid but see the new state.
FakePlatform& fake_platform() {
  static FakePlatform fake;
  return fake;
}

FakePlatform& reset_fake_platform() {
  FakePlatform& fake = fake_platform();
  // Clears the old script first: a leftover write_override or read_error_at_end would otherwise
  // act on the flush and the reads below.
  fake = FakePlatform{};
  // Whatever a run left behind goes to the fresh recorder and is dropped.
  reset_process_streams();
  // The draining reads have added to read_requests, so the record is cleared again.
  fake = FakePlatform{};
  return fake;
}

ProgramRun run_program(std::string input, const std::function<void(FakePlatform&)>& prepare) {
  FakePlatform& fake = reset_fake_platform();
  // Set after the reset, which would otherwise drain it, and before prepare, which may still
  // change it.
  fake.input = std::move(input);
  if (prepare) {
    prepare(fake);
  }
  ProgramRun run;
  run.exit_status = run_entry();
  run.output = fake.standard_output();
  run.transfers = fake.transfers();
  run.error_output = fake.standard_error();
  run.transcript = fake.transcript;
  run.pauses = fake.pauses;
  return run;
}

}  // namespace testing

namespace platform {

using testing::fake_platform;

Transfer read_standard_input(std::span<char> block) {
  auto& fake = fake_platform();
  fake.read_requests.push_back(block.size());
  const std::size_t left = fake.input.size() - fake.input_position;
  // The error waits until all input has been handed out. Without one, the zero count below stands
  // for end of input.
  if (left == 0 && fake.read_error_at_end) {
    return {0, fake.read_error_at_end};
  }
  // With 10 bytes left, a limit of 3 and a larger block, successive reads give 3, 3, 3, 1 and then
  // 0.
  const std::size_t count = std::min({left, block.size(), fake.read_block_limit});
  std::memcpy(block.data(), fake.input.data() + fake.input_position, count);
  fake.input_position += count;
  return {count, std::nullopt};
}

Transfer write_standard_output(std::span<const char> bytes) {
  auto& fake = fake_platform();
  if (fake.write_override) {
    const Transfer step = fake.write_override(bytes);
    // Records just the part the override accepted: taking 3 of 10 bytes adds a three-byte
    // transfer. The min keeps a count beyond the span from reading past it.
    if (step.count > 0) {
      fake.transcript.push_back(
          {testing::Stream::Output, std::string(bytes.data(), std::min(step.count, bytes.size()))});
    }
    return step;
  }
  fake.transcript.push_back({testing::Stream::Output, std::string(bytes.data(), bytes.size())});
  return {bytes.size(), std::nullopt};
}

bool write_standard_error(std::string_view text) {
  auto& fake = fake_platform();
  // Compares the index before counting, so 0 fails the first write. An empty optional equals no
  // index, so then nothing fails.
  if (fake.error_writes_made++ == fake.error_write_fails_at) {
    return false;
  }
  fake.transcript.push_back({testing::Stream::Error, std::string(text)});
  return true;
}

void write_backtrace() { ++fake_platform().backtraces_written; }

void pause_for_seconds(int seconds) { fake_platform().pauses.push_back(seconds); }

std::optional<std::string_view> environment_variable(const char* name) {
  auto& fake = fake_platform();
  // The returned view points into the fake's own string, so it must not be used after a reset.
  if (std::string_view(name) == "QUORVANE_BACKTRACE" && fake.backtrace_variable) {
    return *fake.backtrace_variable;
  }
  return std::nullopt;
}

// Ends with a line break, as most real system texts do, for the report to trim.
SystemText system_error_text(std::int32_t code) {
  SystemText text;
  text.append("system text " + std::to_string(code) + "\r\n");
  return text;
}

ErrorCategory category_of(std::int32_t code) {
  return code == 32 ? ErrorCategory::BrokenPipe : ErrorCategory::Uncategorized;
}

// Throwing keeps the caller from running on past this call, as a real exit would, but unwinding
// does run destructors.
void exit_process(int status) { throw testing::ProcessExit{status}; }

void fail_fast() { throw testing::ProcessFailFast{}; }

}  // namespace platform
}  // namespace quorvane
