// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The whole program in-process over the POSIX platform file that ships (its
// build with call tables), with one fault injected at each system call of three
// reference sessions in turn: the sweep of support/sweep_checks.h, with
// the file's own faults (interrupted and non-blocking calls, short and
// empty transfers, full disks, broken pipes, closed descriptors, and
// interrupted pauses) over the scripted system of support/scripted_posix.h.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/reply_failures.h"
#include "platform/posix_calls.h"
#include "platform/process_calls.h"
#include "support/dialogue_text.h"
#include "support/failure_report.h"
#include "support/program_run.h"
#include "support/saved_call_tables.h"
#include "support/scripted_posix.h"
#include "support/sweep_checks.h"

namespace quorvane::platform {
namespace {

using testing::FaultEffect;
using testing::PosixCall;
using testing::PosixCallMade;
using testing::PosixStep;

constexpr std::int64_t kNanoseconds = 1'000'000'000;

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

using SweptFault = testing::SweptFault<Fault, PosixCall>;

// What the faulted call does. A final fault lasts: a full disk stays full,
// a broken pipe broken, a stream that took nothing takes nothing again.
PosixStep step_of(Fault fault) {
  switch (fault) {
    case Fault::ReadInterrupted: return PosixStep::fails_once(EINTR);
    case Fault::ReadWouldBlockThenPollInterrupted: return PosixStep::fails_once(EAGAIN);
    case Fault::ReadOneByte: return PosixStep::at_most(1);
    case Fault::ReadIoError: return PosixStep::fails_once(EIO);
    case Fault::ReadBadDescriptor: return PosixStep::fails_from_now(EBADF);
    case Fault::ReadIsADirectory: return PosixStep::fails_once(EISDIR);
    case Fault::ReadNothing: return PosixStep::fails_from_now(0);
    case Fault::WriteInterrupted: return PosixStep::fails_once(EINTR);
    case Fault::WriteWouldBlock: return PosixStep::fails_once(EAGAIN);
    case Fault::WriteOneByte: return PosixStep::at_most(1);
    case Fault::WriteNothing: return PosixStep::fails_from_now(0);
    case Fault::WriteNoSpace: return PosixStep::fails_from_now(ENOSPC);
    case Fault::WriteBrokenPipe: return PosixStep::fails_from_now(EPIPE);
    case Fault::WriteBadDescriptor: return PosixStep::fails_from_now(EBADF);
    // Woken by a signal: 1.5 s into a first interruption, 10 ms into each of many.
    case Fault::SleepInterruptedOnce: return PosixStep::interrupted_after(1'500'000'000);
    case Fault::SleepInterruptedManyTimes: return PosixStep::interrupted_after(10'000'000);
  }
  return {};
}

constexpr int kManyInterruptions = 100;

// A session: what is typed, and how it arrives. A pipe hands over as much
// as the read asks for; a terminal one line per read.
struct Session {
  const char* name;
  std::string input;
  bool line_by_line;
};

struct Outcome {
  std::string output;
  std::string error_output;
  int status = 0;
  std::int64_t slept = 0;  // nanoseconds
  std::vector<std::string> error_pieces;
  std::vector<std::string> offered_after_failure;
  int error_writes_after_stop = 0;
  bool fault_fitted = true;
  std::vector<PosixCall> kinds;
  std::vector<std::size_t> input_before;
  std::vector<std::size_t> output_before;
};

// How a failed read at this point of the dialogue is reported (the
// program's own table), from the prompt that the clean run showed last.
std::optional<ReadFailure> question_after(std::string_view shown) {
  const auto last_line_start = shown.substr(0, shown.size() - 1).rfind('\n');
  const std::string_view last_line =
      last_line_start == std::string_view::npos ? shown : shown.substr(last_line_start + 1);
  if (last_line == testing::kNameQuestion) return kReadFailures.name;
  if (last_line.starts_with(testing::kDeviceQuestionStart)) return kReadFailures.device;
  if (last_line.starts_with(testing::kHoursPromptStart)) return kReadFailures.hours;
  if (last_line == testing::kRepeat.substr(1)) {
    return kReadFailures.repeat;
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

struct PosixSweepRuns {
  static constexpr SweptFault kFaults[] = {
      {Fault::ReadInterrupted, PosixCall::Read, "read EINTR", FaultEffect::Absorbed},
      {Fault::ReadWouldBlockThenPollInterrupted, PosixCall::Read, "read EAGAIN, poll EINTR",
       FaultEffect::Absorbed},
      {Fault::ReadOneByte, PosixCall::Read, "read of one byte", FaultEffect::Absorbed},
      {Fault::ReadIoError, PosixCall::Read, "read EIO", FaultEffect::Final},
      {Fault::ReadBadDescriptor, PosixCall::Read, "read EBADF", FaultEffect::EndsInput},
      {Fault::ReadIsADirectory, PosixCall::Read, "read EISDIR", FaultEffect::Final},
      {Fault::ReadNothing, PosixCall::Read, "read of nothing", FaultEffect::EndsInput},
      {Fault::WriteInterrupted, PosixCall::Write, "write EINTR", FaultEffect::Absorbed},
      {Fault::WriteWouldBlock, PosixCall::Write, "write EAGAIN, poll", FaultEffect::Absorbed},
      {Fault::WriteOneByte, PosixCall::Write, "write of one byte", FaultEffect::Absorbed},
      {Fault::WriteNothing, PosixCall::Write, "write of nothing", FaultEffect::Final},
      {Fault::WriteNoSpace, PosixCall::Write, "write ENOSPC", FaultEffect::Final},
      {Fault::WriteBrokenPipe, PosixCall::Write, "write EPIPE", FaultEffect::Final},
      {Fault::WriteBadDescriptor, PosixCall::Write, "write EBADF", FaultEffect::ClosesOutput},
      {Fault::SleepInterruptedOnce, PosixCall::Sleep, "nanosleep EINTR once",
       FaultEffect::Absorbed},
      {Fault::SleepInterruptedManyTimes, PosixCall::Sleep, "nanosleep EINTR 100 times",
       FaultEffect::Absorbed},
  };

  [[nodiscard]] std::vector<Session> sessions() const { return reference_sessions(); }

  [[nodiscard]] Session ended_after(const Session& session, std::size_t length) const {
    Session ended = session;
    ended.input.resize(length);
    return ended;
  }

  [[nodiscard]] std::string output_before(const Outcome& run, std::size_t call) const {
    return run.output.substr(0, run.output_before[call]);
  }

  [[nodiscard]] Outcome run(const Session& session, const SweptFault* fault, std::size_t at,
                            std::optional<std::size_t> refused) const {
    // What an earlier run left in the process's reader and writer goes to
    // a system that takes everything and gives nothing.
    testing::start_scripted_posix("");
    testing::reset_process_streams();
    std::size_t error_writes = 0;
    auto plan = [=](const PosixCallMade& call) mutable {
      PosixStep step;
      if (fault != nullptr) {
        const Fault kind = fault->fault;
        if (call.index == at) {
          step = step_of(kind);
        } else if (kind == Fault::ReadWouldBlockThenPollInterrupted && call.index == at + 1) {
          step = PosixStep::fails_once(EINTR);  // the wait for the descriptor
        } else if (kind == Fault::SleepInterruptedManyTimes && call.call == PosixCall::Sleep &&
                   call.index > at && call.index < at + kManyInterruptions) {
          step = step_of(kind);
        }
      }
      if (call.call == PosixCall::Write && call.descriptor == 2 && error_writes++ == refused) {
        step = PosixStep::fails_from_now(ENOSPC);
      }
      return step;
    };
    const testing::PosixSystem& system =
        testing::start_scripted_posix(session.input, session.line_by_line, plan);
    Outcome outcome;
    outcome.status = testing::run_entry().value_or(-1);
    outcome.output = system.output;
    outcome.error_output = system.error_output;
    outcome.slept = system.slept;
    outcome.error_pieces = system.error_pieces();
    outcome.offered_after_failure = system.offered_after_failure;
    outcome.error_writes_after_stop = system.error_writes_after_stop;
    for (const PosixCallMade& call : system.calls) {
      outcome.kinds.push_back(call.call);
      outcome.input_before.push_back(call.input_taken);
      outcome.output_before.push_back(call.output_shown);
    }
    return outcome;
  }

  [[nodiscard]] std::string report(const SweptFault& fault, std::string_view before) const {
    switch (fault.fault) {
      case Fault::ReadIoError:
      case Fault::ReadIsADirectory: {
        const auto question = question_after(before);
        EXPECT_TRUE(question) << fault.name << ": no question is asked after\n" << before;
        if (!question) return {};
        const int code = fault.fault == Fault::ReadIoError ? EIO : EISDIR;
        return testing::failure_report(*question, detailed(system_error(code)));
      }
      case Fault::WriteNothing:
        return testing::print_failure_report("failed to write whole buffer");
      default: {
        const int code = fault.fault == Fault::WriteNoSpace ? ENOSPC : EPIPE;
        return testing::print_failure_report(plain(system_error(code)));
      }
    }
  }
};

class PosixSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hint, not a backtrace, whatever the environment of the test run.
    ::unsetenv("QUORVANE_BACKTRACE");
  }
  void TearDown() override {
    testing::start_scripted_posix("");
    testing::reset_process_streams();
  }

 private:
  testing::SavedCallTables<PosixCalls, ProcessCalls> saved_{posix_calls(), process_calls()};
};

// What a clean session gives, to be sure the sweep starts from sense.
TEST_F(PosixSweep, TheReferenceSessionsRunToTheFarewell) {
  const PosixSweepRuns sweep;
  for (const Session& session : reference_sessions()) {
    const Outcome clean = sweep.run(session, nullptr, 0, std::nullopt);
    EXPECT_EQ(clean.status, 0) << session.name;
    EXPECT_EQ(clean.error_output, "") << session.name;
    EXPECT_TRUE(clean.output.ends_with(testing::kFarewell)) << session.name;
    EXPECT_EQ(clean.slept, 5 * kNanoseconds) << session.name;
  }
}

TEST_F(PosixSweep, OneFaultAtEachCall) {
  testing::sweep_one_fault_at_each_call(PosixSweepRuns{}, "POSIX platform file");
}

}  // namespace
}  // namespace quorvane::platform
