// SPDX-License-Identifier: MIT

#include "fuzz/run_session.h"

#include "fuzz/session.h"
#include "support/program_run.h"

namespace quorvane::fuzzing {

// Runs before the session's script is set, so leftovers miss its record.
void forget_earlier_run() { testing::reset_process_streams(); }

// An empty optional from the entry becomes kFailedFast, keeping the status a plain int.
int run_whole_program() { return testing::run_entry().value_or(kFailedFast); }

}  // namespace quorvane::fuzzing
