// SPDX-License-Identifier: MIT

#pragma once

// The POSIX platform file's system calls, played from a fuzz input: each
// call in turn takes the next byte of a script for its outcome (a count,
// EINTR, EAGAIN, or a final error), and once the script is used up every
// call goes through cleanly. What the calls did is kept as the recording
// platform's terms, for the reference session.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/session.h"

namespace quorvane::fuzzing {

struct CallsPlayed {
  std::string output;
  std::string error;
  std::int64_t slept_nanoseconds = 0;
  // The reference session: the input as far as it was delivered, and where
  // each stream met its end.
  SessionScript reference;
  // Calls made where none may be: a read after the input failed, a write
  // to standard error after it failed. (Standard output may take what its
  // buffer still held once the report is out, as the process ends.)
  bool read_after_failure = false;
  bool error_after_failure = false;
  // A pause asked for a different time than the one an interruption left.
  bool pause_restarted_wrongly = false;
};

// Puts the scripted calls in place of the system's, for one session of
// `typed` input bytes and `script` outcomes; `played` records it.
void script_calls(std::span<const std::uint8_t> script, std::string_view typed,
                  CallsPlayed& played);

// Between sessions: reads end the input, writes take everything and keep nothing.
void script_no_session();

}  // namespace quorvane::fuzzing
