// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The system under the POSIX platform file, scripted: standard input's
// bytes, what each output stream shows, the clock the pause runs on, and a
// plan that says what each system call does when its turn comes (moves all
// it can, moves less, is interrupted, is told to wait, fails once, or
// breaks its stream for good). Everything the calls did is recorded. The
// platform file's in-process tests, its fault sweep and its fuzz target all
// play the file over this one system.

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane::testing {

enum class PosixCall { Read, Write, Poll, Sleep };

// A call as it is made, before it does anything.
struct PosixCallMade {
  std::size_t index = 0;  // among all the calls made since the start
  PosixCall call{};
  int descriptor = -1;  // the one read, written or waited for; -1 for the pause
  short events = 0;     // what a poll waits for
  // Bytes asked to move, or nanoseconds asked to sleep.
  std::int64_t asked = 0;
  // Standard output's bytes shown and input's bytes delivered before it.
  std::size_t output_shown = 0;
  std::size_t input_taken = 0;
};

// What one call does.
struct PosixStep {
  enum class Kind {
    // All it can: a read to the end of the input (of the line, where the
    // input is typed line by line), a write everything, a poll says ready,
    // a pause the whole time.
    Ordinary,
    // A read or write of at most `count` bytes.
    AtMost,
    // A read up to the end of the next line, as a terminal gives it.
    ToLineEnd,
    // A read of nothing, after which the input goes on (a terminal's
    // end-of-file key).
    EndsOnce,
    // Fails with `error`, this call only.
    FailsOnce,
    // Fails with `error`, and so does every later call on its stream: a
    // full disk stays full. For a read, 0 is the end of input and EBADF a
    // closed descriptor; for a write, 0 a stream that takes nothing.
    FailsFromNow,
    // A pause woken by a signal after `count` nanoseconds.
    Interrupted,
  };
  Kind kind = Kind::Ordinary;
  std::int64_t count = 0;
  int error = 0;

  static PosixStep at_most(std::int64_t count) { return {Kind::AtMost, count, 0}; }
  static PosixStep fails_once(int error) { return {Kind::FailsOnce, 0, error}; }
  static PosixStep fails_from_now(int error) { return {Kind::FailsFromNow, 0, error}; }
  static PosixStep interrupted_after(std::int64_t nanoseconds) {
    return {Kind::Interrupted, nanoseconds, 0};
  }
};

// Where a stream met a lasting failure: after `at` bytes, with `error`.
struct StreamEnd {
  std::size_t at = 0;
  int error = 0;
};

struct PosixSystem {
  // What the test sets.
  std::string input;
  bool line_by_line = false;  // a terminal: one line a read
  // Asked before each call; none, or an empty one: every call is ordinary.
  std::function<PosixStep(const PosixCallMade&)> plan;

  // What the calls did.
  std::vector<PosixCallMade> calls;
  std::size_t delivered = 0;  // input bytes
  std::string output;
  std::string error_output;
  // Each write that moved bytes, in order: descriptor, and where its bytes
  // are in that stream's text.
  struct Taken {
    int descriptor;
    std::size_t begin;
    std::size_t size;
  };
  std::vector<Taken> writes;
  std::int64_t slept = 0;  // nanoseconds
  // Where each read of nothing was, and where each stream broke.
  std::vector<std::size_t> input_ended_at;
  std::optional<StreamEnd> input_end;
  std::optional<StreamEnd> output_end;
  std::optional<StreamEnd> error_end;

  // Calls made where none may be: standard output offered text after a
  // failure (a closed descriptor is none: its text counts as shown),
  // standard error written after it refused a write, input read from
  // elsewhere or after its failure, a pause that went on for other than
  // the time an interruption left.
  std::vector<std::string> offered_after_failure;
  int error_writes_after_stop = 0;
  int misplaced_reads = 0;
  bool pause_restarted_wrongly = false;

  // Each write that moved bytes, as descriptor and text.
  [[nodiscard]] std::vector<std::pair<int, std::string>> written() const;
  // The writes to standard error, one piece each.
  [[nodiscard]] std::vector<std::string> error_pieces() const;
  // The descriptors read from, in order.
  [[nodiscard]] std::vector<int> read_from() const;

  // The time the last interrupted pause had left, for the next one.
  std::int64_t pause_left = 0;
};

// The system the scripted calls play.
PosixSystem& scripted_posix();

// Starts the system afresh on `input`, in the room its records had grown
// to, and puts the scripted calls in place of the system's, and ends of the
// process that throw ProcessExit and ProcessFailFast.
PosixSystem& start_scripted_posix(std::string_view input, bool line_by_line = false,
                                  std::function<PosixStep(const PosixCallMade&)> plan = {});

}  // namespace quorvane::testing
