// SPDX-License-Identifier: MIT

#pragma once

// A scripted platform for in-process tests: input bytes and faults go in,
// every transfer, pause and exit is recorded. The tests link it in place of
// the real platform file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/program_run.h"

namespace quorvane::testing {

enum class Stream { Output, Error };

// One transfer to standard output or standard error, in the order they happened.
struct Written {
  Stream stream;
  std::string text;
  friend bool operator==(const Written&, const Written&) = default;
};

struct FakePlatform {
  // Standard input: the bytes, handed out at most `read_block_limit` at a time.
  std::string input;
  std::size_t input_position = 0;
  std::size_t read_block_limit = SIZE_MAX;
  // Once the input is used up: end of input, or this error.
  std::optional<ConsoleError> read_error_at_end;
  // The size of every block the reader asked for.
  std::vector<std::size_t> read_requests;

  // Standard output: replaces the recording writer when set.
  std::function<platform::Transfer(std::span<const char>)> write_override;

  // Standard error: the write with this index (0 for the first) fails and
  // takes nothing; the writes after it are taken and recorded, to show that
  // none is made.
  std::optional<std::size_t> error_write_fails_at;
  std::size_t error_writes_made = 0;

  // Both output streams, interleaved as they were written.
  std::vector<Written> transcript;

  std::vector<int> pauses;
  std::optional<std::string> backtrace_variable;
  int backtraces_written = 0;

  // Each transfer to standard output, and all of it joined.
  [[nodiscard]] std::vector<std::string> transfers() const;
  [[nodiscard]] std::string standard_output() const;
  [[nodiscard]] std::string standard_error() const;
};

FakePlatform& fake_platform();

// A fresh platform, and the process-wide reader and writer emptied of
// anything an earlier test left in them.
FakePlatform& reset_fake_platform();

// What one run of the whole program did.
struct ProgramRun {
  std::string output;
  std::vector<std::string> transfers;
  std::string error_output;
  std::vector<Written> transcript;
  std::vector<int> pauses;
  std::optional<int> exit_status;  // nothing: it stopped at once (fail-fast)
};

// Runs the program as its entry does, on `input`, on a fresh fake platform.
// `prepare` may script more of the platform before the run.
ProgramRun run_program(std::string input,
                       const std::function<void(FakePlatform&)>& prepare = nullptr);

}  // namespace quorvane::testing
