// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "support/program_run.h"

#include "console/console_out.h"
#include "console/line_buffer.h"
#include "console/stdin_reader.h"
#include "main/main_loop.h"

namespace quorvane::testing {

// Turns the ways a run can end into a return value by catching what the platform throws, and
// empties the reader and writer that outlive a run.
std::optional<int> exit_status_of(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProcessExit& exit) {
    return exit.status;
  } catch (const ProcessFailFast&) {
    return std::nullopt;
  }
  return kReturnedNormally;
}

std::optional<int> run_entry() { return exit_status_of(run_program); }

void reset_process_streams() {
  static_cast<void>(standard_output().flush());
  LineBuffer rest;
  // Stops at the first read that appends nothing, so the platform's input must come to an end.
  while (standard_input().append_line(rest).appended > 0) {
    rest.clear();
  }
}

}  // namespace quorvane::testing
