// SPDX-License-Identifier: MIT

#pragma once

// The platform seam with no system underneath, for the in-process tests and
// the fuzz targets, which link it in place of the real platform file: a
// script says what standard input hands out and where each stream fails,
// and a recorder keeps every transfer, pause and exit.
//
// A fuzz target plays thousands of sessions a second over it, so a session
// makes no allocation here once the recorder's strings and lists have
// grown: reset() keeps their room, and a transfer is kept as its stream and
// its length, the text itself being in that stream's one string.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "support/program_run.h"
#include "support/scripted_faults.h"

namespace quorvane::testing {

enum class Stream { Output, Error };

// One transfer to standard output or standard error, in the order they happened.
struct Written {
  Stream stream;
  std::string text;
  friend bool operator==(const Written&, const Written&) = default;
};

struct ScriptedPlatform {
  static constexpr std::size_t kWhole = SIZE_MAX;

  // Standard input: the bytes, handed out at most `read_block` at a time,
  // and with `by_line` each read stops at the end of a line, as a terminal
  // hands out what is typed.
  std::string input;
  std::size_t read_block = kWhole;
  bool by_line = false;
  // Places in the input where one read says the input has ended, and the
  // reads after it go on (a terminal's end-of-file key), in increasing order.
  std::vector<std::size_t> ends_at;
  // An end of input at the same place comes before it.
  std::optional<InputFailure> input_failure;

  // Standard output: the most one write takes, and where it ends.
  std::size_t write_block = kWhole;
  std::optional<OutputEnd> output_end;
  // Replaces the scripted writer when set; what it says was taken is recorded.
  std::function<platform::Transfer(std::span<const char>)> write_override;

  // Standard error: the write with this index (0 for the first) fails and
  // takes nothing; the writes after it are taken and recorded, to show that
  // none is made.
  std::optional<std::size_t> error_write_fails_at;
  // Standard error takes this many bytes in all, then no more.
  std::optional<std::size_t> error_cut_at;

  // The system's texts and categories of error codes: the scripted ones
  // ("system text N" with a line break, 32 a broken pipe), or these hooks,
  // those of a real platform file.
  platform::SystemText (*system_text)(std::int32_t) = nullptr;
  ErrorCategory (*category)(std::int32_t) = nullptr;
  // QUORVANE_BACKTRACE, the one variable the program asks for.
  std::optional<std::string> backtrace_variable;

  // How far the session has gone.
  std::size_t input_position = 0;
  std::size_t ends_passed = 0;  // of ends_at
  bool input_failed = false;    // the input failure has been given
  std::size_t output_taken = 0;
  std::size_t error_writes_made = 0;

  // What the program did: the text each stream took, and every transfer as
  // its stream and how much it took, in order.
  struct Extent {
    Stream stream;
    std::size_t size;
  };
  std::string output_text;
  std::string error_text;
  std::vector<Extent> extents;
  // A write to standard output was asked for with bytes that do not end a line.
  bool output_line_torn = false;
  std::vector<int> pauses;
  int backtraces_written = 0;
  // The size of every block the reader asked for.
  std::vector<std::size_t> read_requests;

  // Back to an empty script and record, keeping the room the strings and
  // lists have grown.
  void reset();

  // Each transfer to standard output, and all of it joined.
  [[nodiscard]] std::vector<std::string> transfers() const;
  [[nodiscard]] std::string standard_output() const { return output_text; }
  [[nodiscard]] std::string standard_error() const { return error_text; }
  // Both output streams, interleaved as they were written.
  [[nodiscard]] std::vector<Written> transcript() const;
};

ScriptedPlatform& scripted_platform();

// A fresh platform, and the process-wide reader and writer emptied of
// anything an earlier run left in them.
ScriptedPlatform& reset_scripted_platform();

// What one run of the whole program did.
struct ProgramRun {
  std::string output;
  std::vector<std::string> transfers;
  std::string error_output;
  std::vector<Written> transcript;
  std::vector<int> pauses;
  std::optional<int> exit_status;  // nothing: it stopped at once (fail-fast)
};

// Runs the program as its entry does, on `input`, on a fresh scripted
// platform. `prepare` may script more of the platform before the run.
ProgramRun run_program(std::string input,
                       const std::function<void(ScriptedPlatform&)>& prepare = nullptr);

}  // namespace quorvane::testing
