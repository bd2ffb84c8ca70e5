// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// One whole run of the program in-process, as the fuzz targets see it: its
// script (how its input reaches it and how its output streams end, in the
// scripted platform's own terms), and what it did.
// The scripted platform plays such a session with no system underneath;
// the POSIX target plays the same one through the real platform file and
// compares the two records.

#include <cstdint>
#include <string>

#include "support/session_script.h"

namespace quorvane::fuzzing {

// The faults a session can script, as the scripted platform takes them.
using testing::InputFailure;
using testing::OutputEnd;
using testing::SessionScript;

inline constexpr int kFailedFast = -2;

struct SessionRecord {
  std::string output;
  std::string error;
  int status = 0;  // the exit status, or kFailedFast
  std::int64_t paused_nanoseconds = 0;
  // A transfer to standard output that did not end a line, seen at all.
  bool output_line_torn = false;
};

// Plays `script` over the scripted platform and records it in `record`.
// The POSIX target loads this from a library of its own, in which the
// program is built a second time over the scripted platform; it is the
// one name that library shows.
[[gnu::visibility("default")]] void play_recorded_session(const SessionScript& script,
                                                          SessionRecord& record);

}  // namespace quorvane::fuzzing
