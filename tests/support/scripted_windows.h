// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The system under the Windows platform file, scripted: three standard
// handles that are consoles or pipes, what is typed at the console or
// comes down the pipe, what each output handle shows, the clock the pause
// runs on, the text conversions, and a plan that says what each transfer
// does when its turn comes (moves all it can, moves less, is aborted by
// Ctrl+C, splits a surrogate pair, fails once, or breaks its handle for
// good). Everything the calls did is recorded. The platform file's
// in-process tests and its fault sweep both play the file over this one
// system, under Wine.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::testing {

enum class WindowsCall { ReadConsole, WriteConsole, ReadFile, WriteFile };

// A transfer as it is made, before it does anything.
struct WindowsCallMade {
  std::size_t index = 0;  // among all the transfers made since the start
  WindowsCall call{};
  HANDLE handle = nullptr;
  DWORD asked = 0;  // units or bytes
  // Standard output's units (a console) or bytes (a pipe) shown, and the
  // input's units or bytes delivered, before it.
  std::size_t output_shown = 0;
  std::size_t input_taken = 0;
  DWORD wake_up_mask = 0;  // what a console read is asked to end at, besides Enter
};

// What one transfer does.
struct WindowsStep {
  enum class Kind {
    // All it can: a console read to the end of the line, a pipe read all
    // that is asked, a write everything.
    Ordinary,
    // At most `count` units or bytes.
    AtMost,
    // A console read that ends just after the first high surrogate it
    // would deliver, leaving its pair's second half for the next read.
    SplitsSurrogatePair,
    // A console read of nothing that Ctrl+C cut short.
    Aborted,
    // Fails with `error`, this call only.
    FailsOnce,
    // Fails with `error`, and so does every later transfer on its handle.
    // For a read, 0 gives nothing from now on, as a console's end of input.
    FailsFromNow,
  };
  Kind kind = Kind::Ordinary;
  DWORD count = 0;
  DWORD error = 0;

  static WindowsStep at_most(DWORD count) { return {Kind::AtMost, count, 0}; }
  static WindowsStep fails_once(DWORD error) { return {Kind::FailsOnce, 0, error}; }
  static WindowsStep fails_from_now(DWORD error) { return {Kind::FailsFromNow, 0, error}; }
};

// Stand for the three standard handles; only the scripted calls see them.
// Any other handle reads as standard input and writes as standard output.
inline const HANDLE kScriptedInput = reinterpret_cast<HANDLE>(0x1001);
inline const HANDLE kScriptedOutput = reinterpret_cast<HANDLE>(0x1002);
inline const HANDLE kScriptedError = reinterpret_cast<HANDLE>(0x1003);

struct WindowsSystem {
  // What the test sets.
  bool console = true;         // consoles; otherwise pipes
  std::wstring console_input;  // what is typed, for consoles
  std::string pipe_input;      // what comes down the pipe, for pipes
  // Asked before each transfer; none: every transfer is ordinary.
  std::function<WindowsStep(const WindowsCallMade&)> plan;
  // Every conversion between UTF-8 and UTF-16 fails with this.
  std::optional<DWORD> conversion_fails_with;

  // What the calls did.
  std::vector<WindowsCallMade> calls;
  std::size_t delivered = 0;              // units or bytes
  std::wstring output_units;              // what standard output's console showed
  std::string output_bytes;               // what its pipe took
  std::vector<std::string> error_pieces;  // what each write to standard error took
  DWORD slept = 0;                        // milliseconds
  // Each handle's lasting failure, once it has one (for standard input,
  // 0 is the end of input).
  std::optional<DWORD> input_failure;
  std::optional<DWORD> output_failure;
  std::optional<DWORD> error_failure;
  // A step that did not fit the transfer it was given to: a split with no
  // pair to split, a short transfer with nothing to shorten.
  bool step_unfitted = false;

  // Calls made where none may be: standard output offered text after it
  // failed, standard error written after it refused a write.
  std::vector<std::string> offered_after_failure;
  int error_writes_after_stop = 0;

  // Standard output as UTF-8, all of it or as it was before a transfer.
  [[nodiscard]] std::string output() const;
  [[nodiscard]] std::string output_before(std::size_t call) const;
  [[nodiscard]] std::string error_output() const;
};

// The system the scripted calls play.
WindowsSystem& scripted_windows();

// Starts the system afresh: consoles with `console_input` typed, or pipes
// with `pipe_input`, and puts the scripted calls in place of the system's,
// and ends of the process that throw ProcessExit and ProcessFailFast.
WindowsSystem& start_scripted_windows(bool console, std::wstring console_input,
                                      std::string pipe_input,
                                      std::function<WindowsStep(const WindowsCallMade&)> plan = {});

std::wstring utf16(std::string_view text);
std::string utf8(std::wstring_view units);

}  // namespace quorvane::testing
