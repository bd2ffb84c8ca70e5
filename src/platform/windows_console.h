// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// An interactive console on Windows, which takes and gives UTF-16, as the
// platform file reads and writes it. In a header of its own so that tests
// can run it against scripted console calls (windows_calls.h).

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <span>

#include "platform/platform.h"
#include "platform/windows_console_read_rules.h"

namespace quorvane::platform {

// The console half of the standard-input reader: the reader above the seam
// holds bytes, this holds the one thing a console read can leave unsettled,
// a high surrogate waiting for its partner in the next read. The program
// has one, made on its first console read, as it has one reader; a test
// makes as many as it likes, each with a state of its own.
class ConsoleInput {
 public:
  // Reads what the user typed into `block` as UTF-8, at most a third of
  // `block` in UTF-16 units.
  [[nodiscard]] Transfer read(HANDLE console, std::span<char> block);

 private:
  console_input::ConsoleReadState<wchar_t> state_;
};

// Writes the first step of `bytes` (whole characters, 4096 bytes at the
// most) to the console; the count says how many bytes were shown.
[[nodiscard]] Transfer write_console(HANDLE console, std::span<const char> bytes);

}  // namespace quorvane::platform
