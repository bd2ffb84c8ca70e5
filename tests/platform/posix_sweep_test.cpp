// SPDX-License-Identifier: MIT

// The whole program in-process over the POSIX platform file that ships (its
// scripted build), with one fault injected at each system call of three
// reference sessions in turn, every fault that fits that call. What the
// program must do is worked out from the clean run of the same session:
// - a fault that the rules absorb (an interruption, a descriptor that says
//   wait, a short transfer, an interrupted pause) changes no byte on either
//   stream, nor the exit status, nor the pause's length;
// - a final fault gives what the clean run wrote before that call, then the
//   one failure report for that stream, question and error, and status 101;
// - the end of input (a read of nothing, a closed standard input) gives what
//   a session whose input ended there gives, and a closed standard output
//   what the clean run gave, less the text that could not be shown;
// - standard output is never written after it failed, nor standard error
//   after a write that failed or took nothing;
// - and a report whose k-th piece standard error refuses is its first k-1
//   pieces: cut there, never holed.

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix_calls.h"
#include "platform/process_calls.h"
#include "support/dialogue_text.h"
#include "support/failure_report.h"
#include "support/program_run.h"
#include "support/sweep_checks.h"

namespace quorvane::platform {
namespace {

constexpr int kOut = 1;
constexpr long long kNanoseconds = 1'000'000'000;

enum class Call { Read, Write, Poll, Sleep };

enum class Fault {
  // reads
  ReadInterrupted,
  ReadWouldBlockThenPollInterrupted,
  ReadOneByte,
  ReadIoError,
  ReadBadDescriptor,
  ReadIsADirectory,
  ReadNothing,
  // writes
  WriteInterrupted,
  WriteWouldBlock,
  WriteOneByte,
  WriteNothing,
  WriteNoSpace,
  WriteBrokenPipe,
  WriteBadDescriptor,
  // the pause
  SleepInterruptedOnce,
  SleepInterruptedManyTimes,
};

struct FaultInfo {
  Fault fault;
  Call call;
  const char* name;
};

constexpr FaultInfo kFaults[] = {
    {Fault::ReadInterrupted, Call::Read, "read EINTR"},
    {Fault::ReadWouldBlockThenPollInterrupted, Call::Read, "read EAGAIN, poll EINTR"},
    {Fault::ReadOneByte, Call::Read, "read of one byte"},
    {Fault::ReadIoError, Call::Read, "read EIO"},
    {Fault::ReadBadDescriptor, Call::Read, "read EBADF"},
    {Fault::ReadIsADirectory, Call::Read, "read EISDIR"},
    {Fault::ReadNothing, Call::Read, "read of nothing"},
    {Fault::WriteInterrupted, Call::Write, "write EINTR"},
    {Fault::WriteWouldBlock, Call::Write, "write EAGAIN, poll"},
    {Fault::WriteOneByte, Call::Write, "write of one byte"},
    {Fault::WriteNothing, Call::Write, "write of nothing"},
    {Fault::WriteNoSpace, Call::Write, "write ENOSPC"},
    {Fault::WriteBrokenPipe, Call::Write, "write EPIPE"},
    {Fault::WriteBadDescriptor, Call::Write, "write EBADF"},
    {Fault::SleepInterruptedOnce, Call::Sleep, "nanosleep EINTR once"},
    {Fault::SleepInterruptedManyTimes, Call::Sleep, "nanosleep EINTR 100 times"},
};

// A session: what is typed, and how it arrives. A pipe hands over as much
// as the read asks for; a terminal one line per read.
struct Session {
  const char* name;
  std::string input;
  bool line_by_line;
};

// The system as the scripted calls make it: standard input's bytes, what
// each output stream shows, the clock the pause runs on, and the fault.
struct World {
  std::string input;
  std::size_t consumed = 0;
  bool line_by_line = false;
  bool input_ended = false;   // every read from now on gives nothing
  bool input_closed = false;  // every read from now on gives EBADF
  // What every write to the stream gives from the fault on: an errno, or 0
  // for a write that takes nothing.
  std::optional<int> output_failure;
  std::optional<int> error_failure;
  std::string output;
  std::string error_output;
  std::vector<std::string> error_pieces;  // each write to standard error that took bytes
  long long slept = 0;                    // nanoseconds

  std::size_t calls = 0;
  std::optional<std::size_t> fault_at;
  Fault fault{};
  bool poll_interrupt_pending = false;
  int sleep_interruptions_left = 0;
  std::optional<std::size_t> error_write_refused;  // the index among writes to standard error
  std::size_t error_writes = 0;

  std::vector<std::string> offered_after_failure;  // standard output, after it failed
  bool error_stopped = false;
  int error_writes_after_stop = 0;

  // Before each call of the clean run: what standard output showed and how
  // much input had been taken, and which call it was.
  std::vector<std::size_t> output_before;
  std::vector<std::size_t> consumed_before;
  std::vector<Call> kinds;
};

World& world() {
  static World current;
  return current;
}

bool faulted_now(Call call) {
  World& w = world();
  const std::size_t index = w.calls++;
  w.output_before.push_back(w.output.size());
  w.consumed_before.push_back(w.consumed);
  w.kinds.push_back(call);
  return w.fault_at == index;
}

int fail(int error) {
  errno = error;
  return -1;
}

ssize_t world_read(int /*descriptor*/, void* bytes, std::size_t count) {
  World& w = world();
  std::size_t available = w.input.size() - w.consumed;
  if (w.line_by_line) {
    const auto line_feed = w.input.find('\n', w.consumed);
    if (line_feed != std::string::npos) available = line_feed + 1 - w.consumed;
  }
  available = std::min(available, count);
  if (faulted_now(Call::Read)) {
    switch (w.fault) {
      case Fault::ReadInterrupted: return fail(EINTR);
      case Fault::ReadWouldBlockThenPollInterrupted:
        w.poll_interrupt_pending = true;
        return fail(EAGAIN);
      case Fault::ReadOneByte: available = std::min<std::size_t>(available, 1); break;
      case Fault::ReadIoError: return fail(EIO);
      case Fault::ReadIsADirectory: return fail(EISDIR);
      case Fault::ReadBadDescriptor: w.input_closed = true; break;
      case Fault::ReadNothing: w.input_ended = true; break;
      default: break;
    }
  }
  if (w.input_closed) return fail(EBADF);
  if (w.input_ended) return 0;
  std::memcpy(bytes, w.input.data() + w.consumed, available);
  w.consumed += available;
  return static_cast<ssize_t>(available);
}

// A final fault lasts: a full disk stays full, a broken pipe broken, a
// stream that took nothing takes nothing again.
ssize_t world_write(int descriptor, const void* bytes, std::size_t count) {
  World& w = world();
  const std::string_view offered(static_cast<const char*>(bytes), count);
  const bool to_output = descriptor == kOut;
  // A closed descriptor is no failure: the text counts as shown, and the
  // program goes on.
  const bool output_failed = w.output_failure && *w.output_failure != EBADF;
  if (to_output && output_failed) w.offered_after_failure.emplace_back(offered);
  if (!to_output && w.error_stopped) ++w.error_writes_after_stop;
  if (faulted_now(Call::Write)) {
    switch (w.fault) {
      case Fault::WriteInterrupted: return fail(EINTR);
      case Fault::WriteWouldBlock: return fail(EAGAIN);
      case Fault::WriteOneByte: count = std::min<std::size_t>(count, 1); break;
      case Fault::WriteNothing: (to_output ? w.output_failure : w.error_failure) = 0; break;
      case Fault::WriteNoSpace: (to_output ? w.output_failure : w.error_failure) = ENOSPC; break;
      case Fault::WriteBrokenPipe: (to_output ? w.output_failure : w.error_failure) = EPIPE; break;
      case Fault::WriteBadDescriptor:
        (to_output ? w.output_failure : w.error_failure) = EBADF;
        break;
      default: break;
    }
  }
  if (!to_output && w.error_writes++ == w.error_write_refused) w.error_failure = ENOSPC;
  const std::optional<int> failure = to_output ? w.output_failure : w.error_failure;
  if (failure) {
    if (!to_output) w.error_stopped = true;
    if (*failure != 0) return fail(*failure);
    return 0;
  }
  const std::string_view text = offered.substr(0, count);
  if (to_output) {
    w.output += text;
  } else {
    w.error_output += text;
    w.error_pieces.emplace_back(text);
  }
  return static_cast<ssize_t>(count);
}

int world_poll(pollfd* watched, nfds_t, int) {
  World& w = world();
  faulted_now(Call::Poll);
  if (std::exchange(w.poll_interrupt_pending, false)) return fail(EINTR);
  watched->revents = watched->events;
  return 1;
}

int world_nanosleep(const timespec* duration, timespec* remaining) {
  World& w = world();
  if (faulted_now(Call::Sleep)) {
    w.sleep_interruptions_left = w.fault == Fault::SleepInterruptedOnce ? 1 : 100;
  }
  const long long asked = duration->tv_sec * kNanoseconds + duration->tv_nsec;
  if (w.sleep_interruptions_left > 0) {
    --w.sleep_interruptions_left;
    // Woken by a signal: 1.5 s into a first interruption, 10 ms into each of many.
    const long long elapsed =
        std::min(asked, w.fault == Fault::SleepInterruptedOnce ? 1'500'000'000LL : 10'000'000LL);
    w.slept += elapsed;
    const long long left = asked - elapsed;
    *remaining = {static_cast<time_t>(left / kNanoseconds), static_cast<long>(left % kNanoseconds)};
    return fail(EINTR);
  }
  w.slept += asked;
  return 0;
}

struct Outcome {
  std::string output;
  std::string error_output;
  std::vector<std::string> error_pieces;
  int status = 0;
  long long slept = 0;
  World world;
};

// The reader and writer are the process's own and outlive a run: what one
// run left in them is taken by a system that accepts and gives nothing.
void empty_the_process_streams() {
  world() = World{};
  world().input_ended = true;
  testing::reset_process_streams();
}

Outcome run(const Session& session, std::optional<Fault> fault = std::nullopt,
            std::size_t fault_at = 0, std::optional<std::size_t> error_write_refused = {}) {
  posix_calls() = {world_read, world_write, world_poll, world_nanosleep};
  process_calls() = {[](int status) { throw testing::ProcessExit{status}; },
                     [] { throw testing::ProcessFailFast{}; }};
  empty_the_process_streams();
  World& w = world();
  w = World{};
  w.input = session.input;
  w.line_by_line = session.line_by_line;
  if (fault) {
    w.fault = *fault;
    w.fault_at = fault_at;
  }
  w.error_write_refused = error_write_refused;
  Outcome outcome;
  outcome.status = testing::run_entry().value_or(-1);
  outcome.output = w.output;
  outcome.error_output = w.error_output;
  outcome.error_pieces = w.error_pieces;
  outcome.slept = w.slept;
  outcome.world = w;
  return outcome;
}

// The question that a read at this point of the dialogue serves, from the
// prompt that the clean run showed last.
struct Question {
  std::string_view message;
  std::string_view site;
};

std::optional<Question> question_after(std::string_view shown) {
  const auto last_line_start = shown.substr(0, shown.size() - 1).rfind('\n');
  const std::string_view last_line =
      last_line_start == std::string_view::npos ? shown : shown.substr(last_line_start + 1);
  if (last_line == "Please tell me your name:\n") {
    return Question{"I was unable to get your name.", "src/main:40:42"};
  }
  if (last_line.starts_with("Do you use a ")) {
    return Question{"Failed to read user input.", "src/main:49:47"};
  }
  if (last_line.starts_with("How many hours do you use your ")) {
    return Question{"Failed to read input.", "src/main:10:44"};
  }
  if (last_line == "Do you want to calculate your carbon footprint again? (Y/N)\n") {
    return Question{"Failed to read user input.", "src/main:128:43"};
  }
  return std::nullopt;
}

struct SystemError {
  int code;
  std::string_view text;
  std::string_view kind;
};

SystemError system_error(int code) {
  switch (code) {
    case EIO: return {EIO, "Input/output error", "Uncategorized"};
    case EISDIR: return {EISDIR, "Is a directory", "IsADirectory"};
    case ENOSPC: return {ENOSPC, "No space left on device", "StorageFull"};
    case EPIPE: return {EPIPE, "Broken pipe", "BrokenPipe"};
    default: return {code, "", ""};
  }
}

std::string detailed(const SystemError& error) {
  return "Os { code: " + std::to_string(error.code) + ", kind: " + std::string(error.kind) +
         ", message: \"" + std::string(error.text) + "\" }";
}

std::string plain(const SystemError& error) {
  return std::string(error.text) + " (os error " + std::to_string(error.code) + ")";
}

constexpr std::string_view kPrintSite = "src/console/print_message.cpp:9:65";
constexpr std::string_view kPrintFailure = "failed printing to stdout";

std::vector<Session> reference_sessions() {
  const std::string two_assessments = "Ada\n" + testing::answers_for({3, 6, 0, 2}) + "y\n" +
                                      testing::answers_for({0, 12, 1, 0}) + "n\n";
  // One byte more than a block, so that the name is read in two.
  const std::string long_name(12'289, 'q');
  return {
      {"piped, two assessments", two_assessments, false},
      {"piped, a name longer than a block",
       long_name + "\n" + testing::answers_for({1, 1, 1, 1}) + "n\n", false},
      {"a terminal, line by line", "Zo\xC3\xAB\n" + testing::answers_for({0, 9, 0, 4}) + "n\n",
       true},
  };
}

class PosixSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_calls_ = posix_calls();
    saved_ends_ = process_calls();
    // The hint, not a backtrace, whatever the environment of the test run.
    ::unsetenv("QUORVANE_BACKTRACE");
  }
  void TearDown() override {
    empty_the_process_streams();
    posix_calls() = saved_calls_;
    process_calls() = saved_ends_;
  }

 private:
  PosixCalls saved_calls_{};
  ProcessCalls saved_ends_{};
};

// What a clean session gives, to be sure the sweep starts from sense.
TEST_F(PosixSweep, TheReferenceSessionsRunToTheFarewell) {
  for (const Session& session : reference_sessions()) {
    const Outcome clean = run(session);
    EXPECT_EQ(clean.status, 0) << session.name;
    EXPECT_EQ(clean.error_output, "") << session.name;
    EXPECT_TRUE(clean.output.ends_with(testing::kFarewell)) << session.name;
    EXPECT_EQ(clean.slept, 5 * kNanoseconds) << session.name;
  }
}

TEST_F(PosixSweep, OneFaultAtEachCall) {
  std::size_t swept = 0;
  std::size_t reports_cut = 0;
  std::vector<std::string> per_session;
  for (const Session& session : reference_sessions()) {
    const Outcome clean = run(session);
    ASSERT_EQ(clean.status, 0) << session.name;
    const World reference = clean.world;
    std::map<std::size_t, Outcome> ended_after;  // sessions whose input ends early, by length
    std::size_t session_cases = 0;
    for (std::size_t k = 0; k < reference.calls; ++k) {
      const Call call = reference.kinds[k];
      const std::string before = clean.output.substr(0, reference.output_before[k]);
      for (const FaultInfo& info : kFaults) {
        if (info.call != call) continue;
        const Outcome faulted = run(session, info.fault, k);
        ++session_cases;
        const std::string where =
            std::string(session.name) + ", call " + std::to_string(k) + ", " + info.name;
        // Nothing is offered to standard output after it failed, not even
        // the rest of the failed write at the end of the process; standard
        // error is not retried at all.
        EXPECT_EQ(faulted.world.offered_after_failure, std::vector<std::string>{}) << where;
        EXPECT_EQ(faulted.world.error_writes_after_stop, 0) << where;

        std::string expected_error;
        switch (info.fault) {
          case Fault::ReadInterrupted:
          case Fault::ReadWouldBlockThenPollInterrupted:
          case Fault::ReadOneByte:
          case Fault::WriteInterrupted:
          case Fault::WriteWouldBlock:
          case Fault::WriteOneByte:
          case Fault::SleepInterruptedOnce:
          case Fault::SleepInterruptedManyTimes:
            testing::expect_same_run(faulted, clean, where);
            continue;
          case Fault::ReadNothing:
          case Fault::ReadBadDescriptor: {
            const std::size_t length = reference.consumed_before[k];
            auto found = ended_after.find(length);
            if (found == ended_after.end()) {
              Session ended = session;
              ended.input.resize(length);
              found = ended_after.emplace(length, run(ended)).first;
            }
            testing::expect_same_run(faulted, found->second, where);
            continue;
          }
          case Fault::WriteBadDescriptor:
            testing::expect_run_ends(faulted, before, clean.error_output, clean.status, clean.slept,
                                     where);
            continue;
          case Fault::ReadIoError:
          case Fault::ReadIsADirectory: {
            const auto question = question_after(before);
            ASSERT_TRUE(question) << where << ": no question is asked after\n" << before;
            const int code = info.fault == Fault::ReadIoError ? EIO : EISDIR;
            expected_error =
                testing::failure_report(question->site, std::string(question->message) + ": " +
                                                            detailed(system_error(code)));
            break;
          }
          case Fault::WriteNothing:
            expected_error = testing::failure_report(
                kPrintSite, std::string(kPrintFailure) + ": failed to write whole buffer");
            break;
          case Fault::WriteNoSpace:
          case Fault::WriteBrokenPipe: {
            const int code = info.fault == Fault::WriteNoSpace ? ENOSPC : EPIPE;
            expected_error = testing::failure_report(
                kPrintSite, std::string(kPrintFailure) + ": " + plain(system_error(code)));
            break;
          }
        }
        // A final fault: the clean run's output up to the call, then the report.
        testing::expect_run_ends(faulted, before, expected_error, 101, 0, where);
        reports_cut += testing::expect_each_report_cut(
            faulted.error_pieces, before, where,
            [&](std::size_t piece) { return run(session, info.fault, k, piece); });
      }
    }
    swept += session_cases;
    per_session.push_back(std::string(session.name) + ": " + std::to_string(reference.calls) +
                          " calls, " + std::to_string(session_cases) + " cases");
  }
  std::cout << "POSIX platform file: " << swept << " cases swept, one fault at each call (";
  for (std::size_t i = 0; i < per_session.size(); ++i) {
    std::cout << (i > 0 ? "; " : "") << per_session[i];
  }
  std::cout << "), and " << reports_cut << " failure reports cut at each of their writes\n";
  RecordProperty("cases_swept", static_cast<int>(swept));
}

}  // namespace
}  // namespace quorvane::platform
