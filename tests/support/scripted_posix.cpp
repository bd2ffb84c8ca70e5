// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "support/scripted_posix.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/posix_calls.h"
#include "platform/process_calls.h"
#include "support/kept_room.h"
#include "support/program_run.h"

namespace quorvane::testing {
namespace {

// Plays the POSIX calls in memory, over one shared system. Each read, write, poll or sleep goes on
// the list of calls and is shown to the plan, whose step says what moves or fails. A stream that
// breaks stays broken until the next fresh start: the plan is still asked about its later reads
// and writes, but the answer has no effect. The system has to be started before a session, and its
// records are read afterwards.
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// Where the descriptor's stream broke, if it has: its lasting failure.
std::optional<StreamEnd>& end_of(int descriptor) {
  PosixSystem& system = scripted_posix();
  switch (descriptor) {
    case STDIN_FILENO: return system.input_end;
    case STDOUT_FILENO: return system.output_end;
    default: return system.error_end;
  }
}

ssize_t fail(int error) {
  errno = error;
  return -1;
}

// The call is recorded before the plan is asked, so a plan that looks at the list finds this call
// last in it. The index is the list's length beforehand: the first call is 0.
PosixStep next_step(PosixCall call, int descriptor, std::int64_t asked, short events = 0) {
  PosixSystem& system = scripted_posix();
  const PosixCallMade made{
      system.calls.size(), call, descriptor, events, asked, system.output.size(), system.delivered};
  system.calls.push_back(made);
  return system.plan ? system.plan(made) : PosixStep{};
}

// A lasting failure begins, once: the stream breaks where it has got to.
void breaks(int descriptor, int error) {
  PosixSystem& system = scripted_posix();
  std::optional<StreamEnd>& end = end_of(descriptor);
  // The first failure stays: a later one changes neither its place nor its error.
  if (end) return;
  const std::size_t at = descriptor == STDIN_FILENO    ? system.delivered
                         : descriptor == STDOUT_FILENO ? system.output.size()
                                                       : system.error_output.size();
  end = StreamEnd{at, error};
}

// Moves the least of what was asked, what is left, the line's end and the step's limit. With "ab",
// a line feed and "cd" left, a read of 10 bytes to the line end comes down to 5, then to 2 + 1 =
// 3, line feed included.
ssize_t read_input(std::size_t count, void* bytes, std::optional<std::size_t> at_most,
                   bool to_line_end) {
  PosixSystem& system = scripted_posix();
  const std::string_view rest = std::string_view(system.input).substr(system.delivered);
  std::size_t moved = std::min(count, rest.size());
  if (to_line_end || system.line_by_line) {
    if (const auto line_feed = rest.find('\n'); line_feed != std::string_view::npos) {
      moved = std::min(moved, line_feed + 1);
    }
  }
  if (at_most) moved = std::min(moved, *at_most);
  // A limit of 0 lands here too: the place is noted and `delivered` stays, so the next read can go
  // on with the same bytes.
  if (moved == 0) {
    system.input_ended_at.push_back(system.delivered);
    return 0;
  }
  std::memcpy(bytes, rest.data(), moved);
  system.delivered += moved;
  return static_cast<ssize_t>(moved);
}

ssize_t scripted_read(int descriptor, void* bytes, std::size_t count) {
  PosixSystem& system = scripted_posix();
  // Taken before the step, so the read that breaks the stream is not itself counted as misplaced.
  const bool failed = system.input_end.has_value();
  if (descriptor != STDIN_FILENO ||
      (failed && system.input_end->error != 0 && system.input_end->error != EBADF)) {
    ++system.misplaced_reads;
  }
  const PosixStep step = next_step(PosixCall::Read, descriptor, static_cast<std::int64_t>(count));
  if (!failed) {
    switch (step.kind) {
      case PosixStep::Kind::Ordinary: return read_input(count, bytes, std::nullopt, false);
      case PosixStep::Kind::AtMost:
        return read_input(count, bytes, static_cast<std::size_t>(step.count), false);
      case PosixStep::Kind::ToLineEnd: return read_input(count, bytes, std::nullopt, true);
      case PosixStep::Kind::EndsOnce: return read_input(count, bytes, 0, false);
      case PosixStep::Kind::FailsOnce: return fail(step.error);
      // The one step that leaves the switch: the break is now set, and the lines below answer this
      // read and the later ones alike.
      case PosixStep::Kind::FailsFromNow: breaks(STDIN_FILENO, step.error); break;
      case PosixStep::Kind::Interrupted: return fail(EINTR);
    }
  }
  const int error = system.input_end->error;
  if (error == 0) return read_input(count, bytes, 0, false);
  return fail(error);
}

ssize_t scripted_write(int descriptor, const void* bytes, std::size_t count) {
  PosixSystem& system = scripted_posix();
  const std::string_view offered(static_cast<const char*>(bytes), count);
  // A reference, not a copy: when the step below breaks the stream, `failure` shows it at once and
  // this same write fails.
  const std::optional<StreamEnd>& failure = end_of(descriptor);
  if (descriptor == STDOUT_FILENO && failure && failure->error != EBADF) {
    system.offered_after_failure.emplace_back(offered);
  }
  if (descriptor != STDOUT_FILENO && failure) ++system.error_writes_after_stop;
  const PosixStep step = next_step(PosixCall::Write, descriptor, static_cast<std::int64_t>(count));
  std::size_t moved = count;
  if (!failure) {
    switch (step.kind) {
      case PosixStep::Kind::AtMost:
        moved = std::min(count, static_cast<std::size_t>(step.count));
        break;
      case PosixStep::Kind::FailsOnce: return fail(step.error);
      case PosixStep::Kind::FailsFromNow: breaks(descriptor, step.error); break;
      case PosixStep::Kind::Interrupted: return fail(EINTR);
      default: break;
    }
  }
  if (failure) return failure->error == 0 ? 0 : fail(failure->error);
  std::string& stream = descriptor == STDOUT_FILENO ? system.output : system.error_output;
  // Noted before the text is appended, while the stream's length is still where these bytes begin:
  // after 5 bytes, a write of 3 is kept as begin 5, size 3.
  system.writes.push_back({descriptor, stream.size(), moved});
  stream.append(offered.substr(0, moved));
  return static_cast<ssize_t>(moved);
}

// Looks at the first entry alone and never waits. An ordinary poll reports every event asked for,
// even on a broken stream, so the failure is met by the read or write that follows.
int scripted_poll(pollfd* watched, nfds_t, int) {
  const PosixStep step = next_step(PosixCall::Poll, watched->fd, 0, watched->events);
  switch (step.kind) {
    case PosixStep::Kind::FailsOnce: return static_cast<int>(fail(step.error));
    case PosixStep::Kind::Interrupted: return static_cast<int>(fail(EINTR));
    case PosixStep::Kind::FailsFromNow:
      breaks(watched->fd, step.error);
      return static_cast<int>(fail(step.error));
    default: watched->revents = watched->events; return 1;
  }
}

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

int scripted_nanosleep(const timespec* duration, timespec* remaining) {
  PosixSystem& system = scripted_posix();
  const std::int64_t asked = nanoseconds(*duration);
  // After an interruption the next sleep must ask for exactly what was left; with nothing left,
  // any length is a new pause.
  if (system.pause_left != 0 && asked != system.pause_left) system.pause_restarted_wrongly = true;
  const PosixStep step = next_step(PosixCall::Sleep, -1, asked);
  if (step.kind != PosixStep::Kind::Interrupted) {
    system.slept += asked;
    system.pause_left = 0;
    return 0;
  }
  // Clamped so that the time slept is neither negative nor more than was asked. A 5 s sleep
  // interrupted after 2 s adds 2 s to `slept`, leaves 3 s in `pause_left` and gives the caller 3 s
  // and 0 ns.
  const std::int64_t elapsed = std::clamp<std::int64_t>(step.count, 0, asked);
  system.slept += elapsed;
  system.pause_left = asked - elapsed;
  if (remaining != nullptr) {
    *remaining = {static_cast<time_t>(system.pause_left / kNanosecondsPerSecond),
                  static_cast<long>(system.pause_left % kNanosecondsPerSecond)};
  }
  return static_cast<int>(fail(EINTR));
}

}  // namespace

std::vector<std::pair<int, std::string>> PosixSystem::written() const {
  std::vector<std::pair<int, std::string>> pieces;
  for (const Taken& taken : writes) {
    const std::string& stream = taken.descriptor == STDOUT_FILENO ? output : error_output;
    pieces.emplace_back(taken.descriptor, stream.substr(taken.begin, taken.size));
  }
  return pieces;
}

std::vector<std::string> PosixSystem::error_pieces() const {
  std::vector<std::string> pieces;
  for (const Taken& taken : writes) {
    if (taken.descriptor != STDOUT_FILENO) {
      pieces.push_back(error_output.substr(taken.begin, taken.size));
    }
  }
  return pieces;
}

std::vector<int> PosixSystem::read_from() const {
  std::vector<int> descriptors;
  for (const PosixCallMade& call : calls) {
    if (call.call == PosixCall::Read) descriptors.push_back(call.descriptor);
  }
  return descriptors;
}

PosixSystem& scripted_posix() {
  static PosixSystem system;
  return system;
}

PosixSystem& start_scripted_posix(std::string_view input, bool line_by_line,
                                  std::function<PosixStep(const PosixCallMade&)> plan) {
  PosixSystem& system = scripted_posix();
  using System = PosixSystem;
  start_afresh(system, &System::input, &System::calls, &System::output, &System::error_output,
               &System::writes, &System::input_ended_at);
  system.input.assign(input);
  system.line_by_line = line_by_line;
  system.plan = std::move(plan);
  // These stay in the process's table after the session; putting the earlier calls back is left to
  // the caller.
  platform::posix_calls() = {scripted_read, scripted_write, scripted_poll, scripted_nanosleep};
  // Throwing hands control back to the test without ending its process, and still never returns to
  // the code that asked for the end.
  platform::process_calls() = {[](int status) { throw ProcessExit{status}; },
                               [] { throw ProcessFailFast{}; }};
  return system;
}

}  // namespace quorvane::testing
