// SPDX-License-Identifier: MIT

#pragma once

// Runs the whole program once, as its entry does, over whichever platform
// is linked in, and returns how it ended.

namespace quorvane::fuzzing {

// Empties the process-wide reader and writer of anything an earlier run
// left in them. The platform must be set to swallow that: output dropped,
// input ended.
void forget_earlier_run();

// The exit status, or kFailedFast.
int run_whole_program();

}  // namespace quorvane::fuzzing
