// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The whole program in-process over the Windows platform file (its scripted
// build), run under Wine, with one fault injected at each transfer of two
// reference sessions in turn: the sweep of support/sweep_checks.h, over the
// scripted system of support/scripted_windows.h, in a console session,
// where standard input, output and error are consoles, and a redirected
// one, where they are pipes. Its faults: a console read that Ctrl+C
// aborted, a surrogate pair split across two reads, a console or pipe that
// takes fewer units or bytes than it was offered, a pipe that gives fewer
// bytes (all absorbed); a console read of no units and a pipe whose writer
// has gone (the end of input); a broken pipe and a full disk (final).

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/process_calls.h"
#include "platform/windows_calls.h"
#include "support/dialogue_text.h"
#include "support/failure_report.h"
#include "support/program_run.h"
#include "support/saved_call_tables.h"
#include "support/scripted_windows.h"
#include "support/sweep_checks.h"

namespace quorvane::platform {
namespace {

using testing::FaultEffect;
using testing::utf16;
using testing::WindowsCall;
using testing::WindowsCallMade;
using testing::WindowsStep;

enum class Fault {
  ConsoleReadOfNoUnits,
  ConsoleReadAborted,
  SurrogatePairSplit,
  ConsoleTakesFewerUnits,
  ConsoleFullDisk,
  ConsoleBrokenPipe,
  PipeGivesFewerBytes,
  PipeWriterGone,
  PipeTakesFewerBytes,
  PipeBroken,
  PipeFullDisk,
};

using SweptFault = testing::SweptFault<Fault, WindowsCall>;

// What the faulted transfer does. A final fault lasts.
WindowsStep step_of(Fault fault) {
  switch (fault) {
    case Fault::ConsoleReadOfNoUnits: return WindowsStep::fails_from_now(0);
    case Fault::ConsoleReadAborted: return {WindowsStep::Kind::Aborted};
    case Fault::SurrogatePairSplit: return {WindowsStep::Kind::SplitsSurrogatePair};
    case Fault::ConsoleTakesFewerUnits:
    case Fault::PipeGivesFewerBytes:
    case Fault::PipeTakesFewerBytes: return WindowsStep::at_most(1);
    case Fault::ConsoleFullDisk:
    case Fault::PipeFullDisk: return WindowsStep::fails_from_now(ERROR_DISK_FULL);
    case Fault::ConsoleBrokenPipe:
    case Fault::PipeWriterGone:
    case Fault::PipeBroken: return WindowsStep::fails_from_now(ERROR_BROKEN_PIPE);
  }
  return {};
}

// A session: what is typed, with Windows' line ends, and whether the three
// handles are consoles or pipes.
struct Session {
  const char* name;
  bool console;
  std::wstring units;  // a console's input
  std::string bytes;   // a pipe's input
};

struct Outcome {
  std::string output;
  std::string error_output;
  int status = 0;
  DWORD slept = 0;
  std::vector<std::string> error_pieces;
  std::vector<std::string> offered_after_failure;
  int error_writes_after_stop = 0;
  bool fault_fitted = true;
  std::vector<WindowsCall> kinds;
  std::vector<std::size_t> input_before;
  testing::WindowsSystem system;
};

std::string system_text(DWORD code) {
  std::string text(system_error_text(static_cast<std::int32_t>(code)).view());
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// Windows' line ends, as a console and a pipe both give them.
std::string typed(std::string_view lines) {
  std::string text;
  for (const char c : lines) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

std::vector<Session> reference_sessions() {
  // U+1F600 is a surrogate pair in UTF-16.
  const std::string console_input =
      typed("Zo\xC3\xAB \xF0\x9F\x98\x80\n" + testing::answers_for({2, 5, 0, 1}) + "n\n");
  const std::string piped_input = typed("Ada\n" + testing::answers_for({3, 6, 0, 2}) + "y\n" +
                                        testing::answers_for({0, 12, 1, 0}) + "n\n");
  return {
      {"a console", true, utf16(console_input), {}},
      {"redirected", false, {}, piped_input},
  };
}

struct WindowsSweepRuns {
  static constexpr SweptFault kFaults[] = {
      {Fault::ConsoleReadOfNoUnits, WindowsCall::ReadConsole, "console read of no units",
       FaultEffect::EndsInput},
      {Fault::ConsoleReadAborted, WindowsCall::ReadConsole, "console read aborted",
       FaultEffect::Absorbed},
      {Fault::SurrogatePairSplit, WindowsCall::ReadConsole, "surrogate pair split across two reads",
       FaultEffect::Absorbed},
      {Fault::ConsoleTakesFewerUnits, WindowsCall::WriteConsole, "console takes one unit",
       FaultEffect::Absorbed},
      {Fault::ConsoleFullDisk, WindowsCall::WriteConsole, "console write ERROR_DISK_FULL",
       FaultEffect::Final},
      {Fault::ConsoleBrokenPipe, WindowsCall::WriteConsole, "console write ERROR_BROKEN_PIPE",
       FaultEffect::Final},
      {Fault::PipeGivesFewerBytes, WindowsCall::ReadFile, "pipe gives one byte",
       FaultEffect::Absorbed},
      {Fault::PipeWriterGone, WindowsCall::ReadFile, "pipe read ERROR_BROKEN_PIPE",
       FaultEffect::EndsInput},
      {Fault::PipeTakesFewerBytes, WindowsCall::WriteFile, "pipe takes one byte",
       FaultEffect::Absorbed},
      {Fault::PipeBroken, WindowsCall::WriteFile, "pipe write ERROR_BROKEN_PIPE",
       FaultEffect::Final},
      {Fault::PipeFullDisk, WindowsCall::WriteFile, "pipe write ERROR_DISK_FULL",
       FaultEffect::Final},
  };

  [[nodiscard]] std::vector<Session> sessions() const { return reference_sessions(); }

  [[nodiscard]] Session ended_after(const Session& session, std::size_t length) const {
    Session ended = session;
    ended.units.resize(std::min(ended.units.size(), length));
    ended.bytes.resize(std::min(ended.bytes.size(), length));
    return ended;
  }

  [[nodiscard]] std::string output_before(const Outcome& run, std::size_t call) const {
    return run.system.output_before(call);
  }

  [[nodiscard]] Outcome run(const Session& session, const SweptFault* fault, std::size_t at,
                            std::optional<std::size_t> refused) const {
    // What a run left in the process's reader and writer (and the console
    // reader's held surrogate) goes to a console that shows and gives nothing.
    testing::start_scripted_windows(true, {}, {});
    testing::reset_process_streams();
    std::size_t error_writes = 0;
    auto plan = [=](const WindowsCallMade& call) mutable {
      WindowsStep step;
      if (fault != nullptr && call.index == at) step = step_of(fault->fault);
      const bool to_error =
          call.handle == testing::kScriptedError &&
          (call.call == WindowsCall::WriteConsole || call.call == WindowsCall::WriteFile);
      if (to_error && error_writes++ == refused)
        step = WindowsStep::fails_from_now(ERROR_DISK_FULL);
      return step;
    };
    const testing::WindowsSystem& system =
        testing::start_scripted_windows(session.console, session.units, session.bytes, plan);
    Outcome outcome;
    outcome.status = testing::run_entry().value_or(-1);
    outcome.output = system.output();
    outcome.error_output = system.error_output();
    outcome.slept = system.slept;
    outcome.error_pieces = system.error_pieces;
    outcome.offered_after_failure = system.offered_after_failure;
    outcome.error_writes_after_stop = system.error_writes_after_stop;
    outcome.fault_fitted = !system.step_unfitted;
    for (const WindowsCallMade& call : system.calls) {
      outcome.kinds.push_back(call.call);
      outcome.input_before.push_back(call.input_taken);
    }
    outcome.system = system;
    return outcome;
  }

  [[nodiscard]] std::string report(const SweptFault& fault, std::string_view) const {
    const DWORD code = fault.fault == Fault::ConsoleFullDisk || fault.fault == Fault::PipeFullDisk
                           ? ERROR_DISK_FULL
                           : ERROR_BROKEN_PIPE;
    return testing::print_failure_report(system_text(code) + " (os error " + std::to_string(code) +
                                         ")");
  }
};

class WindowsSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hint, not a backtrace, whatever the environment of the test run.
    ::_putenv("QUORVANE_BACKTRACE=");
  }
  void TearDown() override {
    testing::start_scripted_windows(true, {}, {});
    testing::reset_process_streams();
  }

 private:
  testing::SavedCallTables<WindowsCalls, ProcessCalls> saved_{windows_calls(), process_calls()};
};

TEST_F(WindowsSweep, TheReferenceSessionsRunToTheFarewell) {
  const WindowsSweepRuns sweep;
  for (const Session& session : reference_sessions()) {
    const Outcome clean = sweep.run(session, nullptr, 0, std::nullopt);
    EXPECT_EQ(clean.status, 0) << session.name;
    EXPECT_EQ(clean.error_output, "") << session.name;
    EXPECT_TRUE(clean.output.ends_with(testing::kFarewell)) << session.name;
    EXPECT_EQ(clean.slept, 5000U) << session.name;
  }
}

TEST_F(WindowsSweep, OneFaultAtEachCall) {
  testing::sweep_one_fault_at_each_call(WindowsSweepRuns{}, "Windows platform file");
}

}  // namespace
}  // namespace quorvane::platform
