// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The program run in-process, as its entry point runs it, over whichever
// scripted platform the test links: where the process would end, the
// platform throws, and control comes back here.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::testing {

// Thrown by a scripted platform where the process would end.
struct ProcessExit {
  int status;
};
struct ProcessFailFast {};

enum class Stream { Output, Error };

// One transfer to standard output or standard error, in the order they happened.
struct Written {
  Stream stream;
  std::string text;
  friend bool operator==(const Written&, const Written&) = default;
};

// What one run of the whole program did.
struct ProgramRun {
  std::string output;
  std::vector<std::string> transfers;
  std::string error_output;
  std::vector<Written> transcript;
  std::vector<int> pauses;
  std::optional<int> exit_status;  // nothing: it stopped at once (fail-fast)
};

// Runs `body` and returns the exit status it ended with, nothing for a
// fail-fast stop, or kReturnedNormally when it did not end the process.
inline constexpr int kReturnedNormally = -1;
std::optional<int> exit_status_of(const std::function<void()>& body);

// Runs the program as main() does and returns its exit status, or nothing
// when it stopped at once (fail-fast).
std::optional<int> run_entry();

// The standard-input reader and the standard-output writer are the
// process's own and outlive a run: this hands what one run left in them to
// the platform in use, which must be set to take all output and to give
// the end of input.
void reset_process_streams();

}  // namespace quorvane::testing
