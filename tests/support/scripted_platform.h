// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The platform seam with no system underneath, for the in-process tests and
// the fuzz targets, which link it in place of the real platform file: a
// script says what standard input hands out and where each stream fails,
// and a recorder keeps every transfer, pause and exit.
//
// A fuzz target plays thousands of sessions a second over it, so a session
// makes no allocation here once the recorder's strings and lists have
// grown: each fresh platform takes over the room of the one before, and a
// transfer is kept as its stream and its length, the text itself being in
// that stream's one string.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/program_run.h"
#include "support/session_script.h"

namespace quorvane::testing {

// The script a session plays, as the test sets it, and what came of it.
struct ScriptedPlatform : SessionScript {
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

  // Each transfer to standard output, and all of it joined.
  [[nodiscard]] std::vector<std::string> transfers() const;
  [[nodiscard]] std::string standard_output() const { return output_text; }
  [[nodiscard]] std::string standard_error() const { return error_text; }
  // Both output streams, interleaved as they were written.
  [[nodiscard]] std::vector<Written> transcript() const;
};

ScriptedPlatform& scripted_platform();

// A fresh platform that plays `script`, and the process-wide reader and
// writer emptied of anything an earlier run left in them.
ScriptedPlatform& reset_scripted_platform(const SessionScript& script = {});

// Runs the program as its entry does, on `input`, on a fresh scripted
// platform. `prepare` may script more of the platform before the run.
ProgramRun run_scripted_program(std::string input,
                                const std::function<void(ScriptedPlatform&)>& prepare = nullptr);

}  // namespace quorvane::testing
