// SPDX-License-Identifier: MIT

#pragma once

// One whole run of the program in-process, as the fuzz targets see it: how
// its input reaches it and how its output streams end, and what it did.
// The scripted platform plays such a session with no system underneath;
// the POSIX target plays the same one through the real platform file and
// compares the two records.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "support/scripted_faults.h"

namespace quorvane::fuzzing {

// The faults a session can script, as the scripted platform takes them.
using InputFailure = quorvane::testing::InputFailure;
using OutputEnd = quorvane::testing::OutputEnd;

struct SessionScript {
  std::string_view input;
  // The most bytes one read hands out; 0: up to the end of the next line,
  // as a terminal gives them.
  std::size_t read_block = 0;
  // The most bytes one write to standard output takes; 0: all of them.
  std::size_t write_block = 0;
  // Places in the input where one read says the input has ended, and the
  // reads after it go on (a terminal's end-of-file key), in increasing order.
  std::vector<std::size_t> ends_at;
  std::optional<InputFailure> input_failure;
  std::optional<OutputEnd> output_end;
  // Standard error takes this many bytes, then no more.
  std::optional<std::size_t> error_cut_at;
  // The system's texts and categories of error codes, when they are to be
  // those of a real platform file rather than the scripted platform's own.
  platform::SystemText (*system_text)(std::int32_t) = nullptr;
  ErrorCategory (*category)(std::int32_t) = nullptr;
};

inline constexpr int kFailedFast = -2;

struct SessionRecord {
  std::string output;
  std::string error;
  int status = 0;  // the exit status, or kFailedFast
  std::int64_t paused_nanoseconds = 0;
  // A transfer to standard output that did not end a line, seen at all.
  bool output_line_torn = false;

  void clear() {
    output.clear();
    error.clear();
    status = 0;
    paused_nanoseconds = 0;
    output_line_torn = false;
  }
};

// Plays `script` over the scripted platform and records it in `record`.
// The POSIX target loads this from a library of its own, in which the
// program is built a second time over the scripted platform; it is the
// one name that library shows.
[[gnu::visibility("default")]] void play_recorded_session(const SessionScript& script,
                                                          SessionRecord& record);

}  // namespace quorvane::fuzzing
