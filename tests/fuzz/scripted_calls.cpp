// SPDX-License-Identifier: MIT

#include "fuzz/scripted_calls.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/posix_calls.h"

namespace quorvane::fuzzing {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// A script byte: its top two bits say what kind of outcome, the other six
// which one.
enum class Outcome { Count, Interrupted, WouldBlock, Final };
constexpr unsigned kDetailBits = 6;
constexpr unsigned kDetailMask = (1U << kDetailBits) - 1;
// A count's detail: 0 is all that was asked, kUpToLineEnd a terminal's line.
constexpr unsigned kUpToLineEnd = kDetailMask;

// The final faults, the detail picking one; 0 stands for a call that
// transfers nothing (the end of input, or a write of zero bytes).
constexpr std::array<int, 4> kReadFaults = {0, EIO, EBADF, EISDIR};
constexpr std::array<int, 5> kWriteFaults = {0, ENOSPC, EPIPE, EBADF, EIO};
constexpr std::array<int, 2> kPollFaults = {ENOMEM, EINVAL};

struct Session {
  std::span<const std::uint8_t> script;
  std::size_t next_step = 0;
  std::string_view typed;
  std::size_t delivered = 0;
  CallsPlayed* played = nullptr;
  bool input_closed = false;
  bool input_failed = false;
  bool output_failed = false;  // a final failure, or closed
  int output_fault = 0;        // which, for every later write
  bool error_failed = false;
  // The time the last interrupted pause had left, for the next call.
  std::int64_t pause_left = 0;
};

Session* current = nullptr;

struct Step {
  Outcome outcome;
  unsigned detail;
};

// QUORVANE_FUZZ_TRACE=1 shows each call's step as it is taken, to read a
// failing input by.
const bool kTracing = std::getenv("QUORVANE_FUZZ_TRACE") != nullptr;

Step next_step(const char* call) {
  Step step{Outcome::Count, 0};
  if (current->next_step < current->script.size()) {
    const std::uint8_t byte = current->script[current->next_step++];
    step = {static_cast<Outcome>(byte >> kDetailBits), byte & kDetailMask};
  }
  if (kTracing) {
    std::fprintf(stderr, "[%s: outcome %d detail %u, input at %zu]\n", call,
                 static_cast<int>(step.outcome), step.detail, current->delivered);
  }
  return step;
}

ssize_t fail(int error) {
  errno = error;
  return -1;
}

ssize_t played_read(int descriptor, void* bytes, std::size_t count) {
  if (current == nullptr) return 0;
  Session& now = *current;
  SessionScript& reference = now.played->reference;
  if (descriptor != STDIN_FILENO || now.input_failed) {
    now.played->read_after_failure = true;
  }
  if (now.input_closed) return fail(EBADF);
  const Step step = next_step("read");
  if (step.outcome == Outcome::Interrupted) return fail(EINTR);
  if (step.outcome == Outcome::WouldBlock) return fail(EAGAIN);
  if (step.outcome == Outcome::Final) {
    const int fault = kReadFaults[step.detail % kReadFaults.size()];
    if (fault == 0) {
      reference.ends_at.push_back(now.delivered);
      return 0;
    }
    if (fault == EBADF) {
      now.input_closed = true;
      reference.input = reference.input.substr(0, now.delivered);
      return fail(EBADF);
    }
    now.input_failed = true;
    reference.input_failure = InputFailure{now.delivered, fault};
    return fail(fault);
  }
  const std::string_view rest = now.typed.substr(now.delivered);
  std::size_t moved = std::min(count, rest.size());
  if (step.detail == kUpToLineEnd) {
    if (const auto line_feed = rest.find('\n'); line_feed != std::string_view::npos) {
      moved = std::min(moved, line_feed + 1);
    }
  } else if (step.detail != 0) {
    moved = std::min<std::size_t>(moved, step.detail);
  }
  if (moved == 0) {
    // The end of the typed bytes. The reference must see an end here too,
    // and not a failure that a later call may bring at the same place.
    reference.ends_at.push_back(now.delivered);
    return 0;
  }
  std::memcpy(bytes, rest.data(), moved);
  now.delivered += moved;
  return static_cast<ssize_t>(moved);
}

// A final failure of standard output or standard error, as the reference
// session ends that stream.
void output_fails(int descriptor, int fault) {
  Session& now = *current;
  SessionScript& reference = now.played->reference;
  if (descriptor == STDERR_FILENO) {
    if (!now.error_failed) reference.error_cut_at = now.played->error.size();
    now.error_failed = true;
    return;
  }
  if (now.output_failed) return;
  now.output_failed = true;
  now.output_fault = fault;
  const std::size_t at = now.played->output.size();
  if (fault == 0) {
    reference.output_end = OutputEnd{at, OutputEnd::Kind::Zero, 0};
  } else if (fault == EBADF) {
    reference.output_end = OutputEnd{at, OutputEnd::Kind::Closed, 0};
  } else {
    reference.output_end = OutputEnd{at, OutputEnd::Kind::Fails, fault};
  }
}

ssize_t played_write(int descriptor, const void* bytes, std::size_t count) {
  if (current == nullptr) return static_cast<ssize_t>(count);
  Session& now = *current;
  if (descriptor == STDOUT_FILENO && now.output_failed) {
    // A closed standard output stays closed, which is no failure; a full
    // disk stays full, a broken pipe broken.
    if (now.output_fault == 0) return 0;
    return fail(now.output_fault);
  }
  if (descriptor == STDERR_FILENO && now.error_failed) {
    now.played->error_after_failure = true;
  }
  const Step step = next_step(descriptor == STDERR_FILENO ? "write 2" : "write 1");
  if (step.outcome == Outcome::Interrupted) return fail(EINTR);
  if (step.outcome == Outcome::WouldBlock) return fail(EAGAIN);
  if (step.outcome == Outcome::Final) {
    const int fault = kWriteFaults[step.detail % kWriteFaults.size()];
    output_fails(descriptor, fault);
    return fault == 0 ? 0 : fail(fault);
  }
  const std::size_t moved = step.detail == 0 ? count : std::min<std::size_t>(count, step.detail);
  std::string& stream = descriptor == STDERR_FILENO ? now.played->error : now.played->output;
  stream.append(static_cast<const char*>(bytes), moved);
  return static_cast<ssize_t>(moved);
}

int played_poll(pollfd* watched, nfds_t, int) {
  watched->revents = watched->events;
  if (current == nullptr) return 1;
  const Step step = next_step("poll");
  if (step.outcome == Outcome::Interrupted) return static_cast<int>(fail(EINTR));
  if (step.outcome != Outcome::Final) return 1;
  const int fault = kPollFaults[step.detail % kPollFaults.size()];
  Session& now = *current;
  if (watched->fd == STDIN_FILENO) {
    now.input_failed = true;
    now.played->reference.input_failure = InputFailure{now.delivered, fault};
  } else {
    output_fails(watched->fd, fault);
  }
  return static_cast<int>(fail(fault));
}

std::int64_t nanoseconds(const timespec& time) {
  return time.tv_sec * kNanosecondsPerSecond + time.tv_nsec;
}

timespec timespec_of(std::int64_t nanoseconds) {
  return {static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
          static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
}

int played_nanosleep(const timespec* duration, timespec* remaining) {
  if (current == nullptr) return 0;
  Session& now = *current;
  const std::int64_t asked = nanoseconds(*duration);
  if (now.pause_left != 0 && asked != now.pause_left) {
    now.played->pause_restarted_wrongly = true;
  }
  const Step step = next_step("nanosleep");
  std::int64_t slept = asked;
  if (step.outcome == Outcome::Interrupted) {
    slept = asked * step.detail / (kDetailMask + 1);
  } else if (step.outcome == Outcome::WouldBlock) {
    slept = 0;  // interrupted at once
  }
  now.played->slept_nanoseconds += slept;
  if (slept == asked) {
    now.pause_left = 0;
    return 0;
  }
  now.pause_left = asked - slept;
  if (remaining != nullptr) *remaining = timespec_of(now.pause_left);
  return static_cast<int>(fail(EINTR));
}

}  // namespace

void script_calls(std::span<const std::uint8_t> script, std::string_view typed,
                  CallsPlayed& played) {
  static Session session;
  session = Session{.script = script, .typed = typed, .played = &played};
  played.output.clear();
  played.error.clear();
  played.slept_nanoseconds = 0;
  played.reference = SessionScript{.input = typed};
  played.read_after_failure = false;
  played.error_after_failure = false;
  played.pause_restarted_wrongly = false;
  current = &session;
  platform::posix_calls() = {played_read, played_write, played_poll, played_nanosleep};
}

void script_no_session() {
  current = nullptr;
  platform::posix_calls() = {played_read, played_write, played_poll, played_nanosleep};
}

}  // namespace quorvane::fuzzing
