// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// Runs the real quorvane binary in a child process, with its standard
// streams connected the way a test asks, and collects what it did.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::e2e {

enum class Input { Pipe, File, Directory, Closed };
// DevNull drops the output unseen, for runs whose output is too long to keep.
enum class Output { Pipe, File, DevFull, DevNull, Closed, ReaderGone };

struct Options {
  std::string input{};
  Input input_kind = Input::Pipe;
  Output output_kind = Output::Pipe;
  std::vector<std::string> arguments{};
  std::optional<std::string> backtrace_variable{};  // QUORVANE_BACKTRACE, unset by default
  std::optional<long> address_space_limit{};        // bytes, set with setrlimit in the child
  std::optional<long> data_segment_limit{};         // bytes of heap and private mappings, likewise
  // For Input::File: a file the test wrote itself, read in place of `input`,
  // so that a long input is never held by the test process while it forks.
  std::optional<std::string> input_file{};
  std::chrono::seconds timeout{30};
  // For a piped input: left non-blocking, and fed only once the program
  // has written and is waiting, so that its first read found nothing there.
  bool non_blocking_late_input = false;
  // For a piped output: each piece handed here as it arrives, not kept, for
  // a run whose output is too long to hold.
  std::function<void(std::string_view)> on_output{};
};

struct Result {
  std::string output;        // standard output, for Pipe and File
  std::string error_output;  // standard error
  std::optional<int> exit_status;
  std::optional<int> signal;
  long peak_resident_kib = 0;  // the child's largest resident size
  bool timed_out = false;
  // From the start, and from the moment the output last grew, to the exit.
  std::chrono::duration<double> elapsed{};
  std::chrono::duration<double> quiet_before_exit{};
};

Result run_quorvane(const Options& options);

// The program under test: the native binary; in a cross build, the binary
// under qemu-user, as the tests themselves run; or, when
// QUORVANE_E2E_WINDOWS_DIR names the folder of the Windows build, its
// quorvane.exe run under Wine.
struct Target {
  std::string launcher;                // what is executed
  std::vector<std::string> arguments;  // before the test's own
  bool windows = false;
  bool emulated = false;  // under qemu-user, whose own memory the program's limits would bind
};
const Target& target();

// For the Windows build: the system's text for an error code, from the
// program's own lookup in FormatMessageW, run the same way.
std::string windows_system_text(int code);

}  // namespace quorvane::e2e
