// SPDX-License-Identifier: MIT

// The whole program in-process over the Windows platform file (its scripted
// build), run under Wine, with one fault injected at each transfer of two
// reference sessions in turn, every fault that fits that call: a console
// session, where standard input, output and error are consoles, and a
// redirected one, where they are pipes. What the program must do is worked
// out from the clean run, as in posix_sweep_test.cpp:
// - absorbed faults (a console read that Ctrl+C aborted, a surrogate pair
//   split across two reads, a console or pipe that takes fewer units or
//   bytes than it was offered, a pipe that gives fewer bytes) change no
//   byte, nor the status, nor the pause;
// - the end of input (a console read of no units, a pipe whose writer has
//   gone) gives what a session whose input ended there gives;
// - a final fault (a broken pipe, a full disk) gives the clean output up to
//   that call, then the report, and 101; standard error is not written
//   after it refused a write, and a report refused at its k-th write is its
//   first k-1 pieces.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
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
#include "support/sweep_checks.h"

namespace quorvane::platform {
namespace {

enum class Call { ReadConsole, WriteConsole, ReadFile, WriteFile };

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

struct FaultInfo {
  Fault fault;
  Call call;
  const char* name;
};

constexpr FaultInfo kFaults[] = {
    {Fault::ConsoleReadOfNoUnits, Call::ReadConsole, "console read of no units"},
    {Fault::ConsoleReadAborted, Call::ReadConsole, "console read aborted"},
    {Fault::SurrogatePairSplit, Call::ReadConsole, "surrogate pair split across two reads"},
    {Fault::ConsoleTakesFewerUnits, Call::WriteConsole, "console takes one unit"},
    {Fault::ConsoleFullDisk, Call::WriteConsole, "console write ERROR_DISK_FULL"},
    {Fault::ConsoleBrokenPipe, Call::WriteConsole, "console write ERROR_BROKEN_PIPE"},
    {Fault::PipeGivesFewerBytes, Call::ReadFile, "pipe gives one byte"},
    {Fault::PipeWriterGone, Call::ReadFile, "pipe read ERROR_BROKEN_PIPE"},
    {Fault::PipeTakesFewerBytes, Call::WriteFile, "pipe takes one byte"},
    {Fault::PipeBroken, Call::WriteFile, "pipe write ERROR_BROKEN_PIPE"},
    {Fault::PipeFullDisk, Call::WriteFile, "pipe write ERROR_DISK_FULL"},
};

// Stand for the three standard handles; only the scripted calls see them.
const HANDLE kInput = reinterpret_cast<HANDLE>(0x1001);
const HANDLE kOutput = reinterpret_cast<HANDLE>(0x1002);
const HANDLE kError = reinterpret_cast<HANDLE>(0x1003);

std::wstring utf16(std::string_view text) {
  std::wstring units(text.size(), L'\0');
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          units.data(), static_cast<int>(units.size()));
  units.resize(static_cast<std::size_t>(std::max(count, 0)));
  return units;
}

std::string utf8(std::wstring_view units) {
  std::string text(units.size() * 3, '\0');
  const int count =
      ::WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()), text.data(),
                            static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(static_cast<std::size_t>(std::max(count, 0)));
  return text;
}

// A session: what is typed, with Windows' line ends, and whether the three
// handles are consoles or pipes.
struct Session {
  const char* name;
  bool console;
  std::wstring units;  // a console's input
  std::string bytes;   // a pipe's input
};

struct World {
  Session session;
  std::size_t consumed = 0;  // units or bytes
  bool input_ended = false;
  std::optional<DWORD> output_failure;
  std::optional<DWORD> error_failure;
  std::wstring output_units;
  std::string output_bytes;
  std::vector<std::string> error_pieces;
  DWORD slept = 0;

  std::size_t calls = 0;
  std::optional<std::size_t> fault_at;
  Fault fault{};
  std::optional<std::size_t> error_write_refused;
  std::size_t error_writes = 0;
  bool error_stopped = false;
  int error_writes_after_stop = 0;
  std::vector<std::string> offered_after_failure;

  std::vector<Call> kinds;
  std::vector<std::size_t> output_before;  // units or bytes
  std::vector<std::size_t> consumed_before;
  bool fault_fitted = true;

  [[nodiscard]] std::string output() const {
    return session.console ? utf8(output_units) : output_bytes;
  }
  [[nodiscard]] std::string output_before_call(std::size_t k) const {
    return session.console ? utf8(std::wstring_view(output_units).substr(0, output_before[k]))
                           : output_bytes.substr(0, output_before[k]);
  }
};

World& world() {
  static World current;
  return current;
}

bool faulted_now(Call call) {
  World& w = world();
  const std::size_t index = w.calls++;
  w.kinds.push_back(call);
  w.output_before.push_back(w.session.console ? w.output_units.size() : w.output_bytes.size());
  w.consumed_before.push_back(w.consumed);
  return w.fault_at == index;
}

HANDLE WINAPI world_std_handle(DWORD which) {
  switch (which) {
    case STD_INPUT_HANDLE: return kInput;
    case STD_OUTPUT_HANDLE: return kOutput;
    default: return kError;
  }
}

BOOL WINAPI world_console_mode(HANDLE, LPDWORD mode) {
  if (!world().session.console) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *mode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  return TRUE;
}

// One line a read, as a console in line mode gives it.
BOOL WINAPI world_read_console(HANDLE, LPVOID buffer, DWORD room, LPDWORD delivered, LPVOID) {
  World& w = world();
  const std::wstring& units = w.session.units;
  std::size_t end = units.find(L'\n', w.consumed);
  end = end == std::wstring::npos ? units.size() : end + 1;
  std::size_t count = std::min<std::size_t>(end - w.consumed, room);
  if (faulted_now(Call::ReadConsole)) {
    switch (w.fault) {
      case Fault::ConsoleReadOfNoUnits: w.input_ended = true; break;
      case Fault::ConsoleReadAborted:
        *delivered = 0;
        ::SetLastError(ERROR_OPERATION_ABORTED);
        return TRUE;
      case Fault::SurrogatePairSplit: {
        std::size_t split = 0;
        for (std::size_t i = w.consumed; i + 1 < w.consumed + count; ++i) {
          if (units[i] >= 0xD800 && units[i] <= 0xDBFF) {
            split = i + 1 - w.consumed;
            break;
          }
        }
        if (split == 0) w.fault_fitted = false;
        if (split != 0) count = split;
        break;
      }
      default: break;
    }
  }
  if (w.input_ended) count = 0;
  std::copy_n(units.data() + w.consumed, count, static_cast<wchar_t*>(buffer));
  w.consumed += count;
  *delivered = static_cast<DWORD>(count);
  return TRUE;
}

BOOL WINAPI world_read_file(HANDLE, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED) {
  World& w = world();
  std::size_t count = std::min<std::size_t>(w.session.bytes.size() - w.consumed, size);
  if (faulted_now(Call::ReadFile)) {
    if (w.fault == Fault::PipeWriterGone) w.input_ended = true;
    if (w.fault == Fault::PipeGivesFewerBytes) {
      if (count == 0) w.fault_fitted = false;
      count = std::min<std::size_t>(count, 1);
    }
  }
  if (w.input_ended) {
    ::SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
  }
  std::copy_n(w.session.bytes.data() + w.consumed, count, static_cast<char*>(buffer));
  w.consumed += count;
  *read = static_cast<DWORD>(count);
  return TRUE;
}

// What one write to a standard handle does, the same for a console (units)
// and a pipe (bytes): `count` taken, or a failure that lasts.
std::optional<DWORD> write_step(HANDLE handle, Call call, std::string_view offered,
                                std::size_t& count) {
  World& w = world();
  const bool to_output = handle == kOutput;
  const bool output_failed = w.output_failure.has_value();
  if (to_output && output_failed) w.offered_after_failure.emplace_back(offered);
  if (!to_output && w.error_stopped) ++w.error_writes_after_stop;
  if (faulted_now(call)) {
    std::optional<DWORD>& failure = to_output ? w.output_failure : w.error_failure;
    switch (w.fault) {
      case Fault::ConsoleTakesFewerUnits:
      case Fault::PipeTakesFewerBytes:
        if (count <= 1) w.fault_fitted = false;
        count = std::min<std::size_t>(count, 1);
        break;
      case Fault::ConsoleFullDisk:
      case Fault::PipeFullDisk: failure = ERROR_DISK_FULL; break;
      case Fault::ConsoleBrokenPipe:
      case Fault::PipeBroken: failure = ERROR_BROKEN_PIPE; break;
      default: break;
    }
  }
  if (!to_output && w.error_writes++ == w.error_write_refused) w.error_failure = ERROR_DISK_FULL;
  const std::optional<DWORD> failure = to_output ? w.output_failure : w.error_failure;
  if (failure && !to_output) w.error_stopped = true;
  return failure;
}

BOOL WINAPI world_write_console(HANDLE handle, const VOID* units, DWORD count, LPDWORD taken,
                                LPVOID) {
  World& w = world();
  const std::wstring_view offered(static_cast<const wchar_t*>(units), count);
  std::size_t accepted = count;
  if (const auto failure = write_step(handle, Call::WriteConsole, utf8(offered), accepted)) {
    ::SetLastError(*failure);
    return FALSE;
  }
  if (handle == kOutput) {
    w.output_units.append(offered.substr(0, accepted));
  } else {
    w.error_pieces.push_back(utf8(offered.substr(0, accepted)));
  }
  *taken = static_cast<DWORD>(accepted);
  return TRUE;
}

BOOL WINAPI world_write_file(HANDLE handle, LPCVOID bytes, DWORD size, LPDWORD written,
                             LPOVERLAPPED) {
  World& w = world();
  const std::string_view offered(static_cast<const char*>(bytes), size);
  std::size_t accepted = size;
  if (const auto failure = write_step(handle, Call::WriteFile, offered, accepted)) {
    ::SetLastError(*failure);
    return FALSE;
  }
  if (handle == kOutput) {
    w.output_bytes.append(offered.substr(0, accepted));
  } else {
    w.error_pieces.emplace_back(offered.substr(0, accepted));
  }
  *written = static_cast<DWORD>(accepted);
  return TRUE;
}

void WINAPI world_sleep(DWORD milliseconds) { world().slept += milliseconds; }

struct Outcome {
  std::string output;
  std::string error_output;
  int status = 0;
  DWORD slept = 0;
  World world;
};

// What a run left in the process's reader and writer (and the console
// reader's held surrogate) goes to a console that shows and gives nothing.
void empty_the_process_streams() {
  world() = World{};
  world().session.console = true;
  world().input_ended = true;
  testing::reset_process_streams();
}

Outcome run(const Session& session, std::optional<Fault> fault = std::nullopt,
            std::size_t fault_at = 0, std::optional<std::size_t> error_write_refused = {}) {
  WindowsCalls& calls = windows_calls();
  calls.get_std_handle = &world_std_handle;
  calls.get_console_mode = &world_console_mode;
  calls.read_console = &world_read_console;
  calls.write_console = &world_write_console;
  calls.read_file = &world_read_file;
  calls.write_file = &world_write_file;
  calls.sleep = &world_sleep;
  process_calls() = {[](int status) { throw testing::ProcessExit{status}; },
                     [] { throw testing::ProcessFailFast{}; }};
  empty_the_process_streams();
  World& w = world();
  w = World{};
  w.session = session;
  if (fault) {
    w.fault = *fault;
    w.fault_at = fault_at;
  }
  w.error_write_refused = error_write_refused;
  Outcome outcome;
  outcome.status = testing::run_entry().value_or(-1);
  outcome.output = w.output();
  for (const std::string& piece : w.error_pieces) outcome.error_output += piece;
  outcome.slept = w.slept;
  outcome.world = w;
  return outcome;
}

std::string system_text(DWORD code) {
  std::string text(system_error_text(static_cast<std::int32_t>(code)).view());
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

constexpr std::string_view kPrintSite = "src/console/print_message.cpp:9:65";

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

class WindowsSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_calls_ = windows_calls();
    saved_ends_ = process_calls();
    // The hint, not a backtrace, whatever the environment of the test run.
    ::_putenv("QUORVANE_BACKTRACE=");
  }
  void TearDown() override {
    empty_the_process_streams();
    windows_calls() = saved_calls_;
    process_calls() = saved_ends_;
  }

 private:
  WindowsCalls saved_calls_{};
  ProcessCalls saved_ends_{};
};

TEST_F(WindowsSweep, TheReferenceSessionsRunToTheFarewell) {
  for (const Session& session : reference_sessions()) {
    const Outcome clean = run(session);
    EXPECT_EQ(clean.status, 0) << session.name;
    EXPECT_EQ(clean.error_output, "") << session.name;
    EXPECT_TRUE(clean.output.ends_with(testing::kFarewell)) << session.name;
    EXPECT_EQ(clean.slept, 5000U) << session.name;
  }
}

TEST_F(WindowsSweep, OneFaultAtEachCall) {
  std::size_t swept = 0;
  std::size_t reports_cut = 0;
  std::string per_session;
  for (const Session& session : reference_sessions()) {
    const Outcome clean = run(session);
    ASSERT_EQ(clean.status, 0) << session.name;
    const World& reference = clean.world;
    std::map<std::size_t, Outcome> ended_after;
    std::size_t session_cases = 0;
    for (std::size_t k = 0; k < reference.calls; ++k) {
      const std::string before = reference.output_before_call(k);
      for (const FaultInfo& info : kFaults) {
        if (info.call != reference.kinds[k]) continue;
        const Outcome faulted = run(session, info.fault, k);
        if (!faulted.world.fault_fitted) continue;
        ++session_cases;
        const std::string where =
            std::string(session.name) + ", call " + std::to_string(k) + ", " + info.name;
        // Nothing is offered to standard output after it failed.
        EXPECT_EQ(faulted.world.offered_after_failure, std::vector<std::string>{}) << where;
        EXPECT_EQ(faulted.world.error_writes_after_stop, 0) << where;

        DWORD code = 0;
        switch (info.fault) {
          case Fault::ConsoleReadAborted:
          case Fault::SurrogatePairSplit:
          case Fault::ConsoleTakesFewerUnits:
          case Fault::PipeGivesFewerBytes:
          case Fault::PipeTakesFewerBytes:
            testing::expect_same_run(faulted, clean, where);
            continue;
          case Fault::ConsoleReadOfNoUnits:
          case Fault::PipeWriterGone: {
            const std::size_t length = reference.consumed_before[k];
            auto found = ended_after.find(length);
            if (found == ended_after.end()) {
              Session ended = session;
              ended.units.resize(std::min(ended.units.size(), length));
              ended.bytes.resize(std::min(ended.bytes.size(), length));
              found = ended_after.emplace(length, run(ended)).first;
            }
            testing::expect_same_run(faulted, found->second, where);
            continue;
          }
          case Fault::ConsoleFullDisk:
          case Fault::PipeFullDisk: code = ERROR_DISK_FULL; break;
          case Fault::ConsoleBrokenPipe:
          case Fault::PipeBroken: code = ERROR_BROKEN_PIPE; break;
        }
        const std::string expected_error =
            testing::failure_report(kPrintSite, "failed printing to stdout: " + system_text(code) +
                                                    " (os error " + std::to_string(code) + ")");
        testing::expect_run_ends(faulted, before, expected_error, 101, 0, where);
        reports_cut += testing::expect_each_report_cut(
            faulted.world.error_pieces, before, where,
            [&](std::size_t piece) { return run(session, info.fault, k, piece); });
      }
    }
    swept += session_cases;
    per_session += std::string(per_session.empty() ? "" : "; ") + session.name + ": " +
                   std::to_string(reference.calls) + " calls, " + std::to_string(session_cases) +
                   " cases";
  }
  std::cout << "Windows platform file: " << swept << " cases swept, one fault at each call ("
            << per_session << "), and " << reports_cut
            << " failure reports cut at each of their writes\n";
  RecordProperty("cases_swept", static_cast<int>(swept));
}

}  // namespace
}  // namespace quorvane::platform
