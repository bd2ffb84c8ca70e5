// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The calls through which the Windows platform file finds its standard
// handles, reads, writes and converts text, and waits. They go through this table so that a test
// can put its own in their place and make any of them fail, come back short or deliver what a
// person types, without a person at a console.
//
// Only the build of the file with call tables (the library
// quorvane_platform_with_call_tables, compiled with
// QUORVANE_PLATFORM_CALL_TABLES) has the table; the program that ships
// calls the system through a constant one.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace quorvane::platform {

struct WindowsCalls {
  decltype(&::ReadConsoleW) read_console;
  decltype(&::WriteConsoleW) write_console;
  decltype(&::MultiByteToWideChar) multi_byte_to_wide_char;
  decltype(&::WideCharToMultiByte) wide_char_to_multi_byte;
  // Which handles there are and which are consoles, redirected transfers,
  // and the pause: for a whole session in-process.
  decltype(&::GetStdHandle) get_std_handle;
  decltype(&::GetConsoleMode) get_console_mode;
  decltype(&::ReadFile) read_file;
  decltype(&::WriteFile) write_file;
  decltype(&::Sleep) sleep;
};

// The calls in use: the system's own, unless a test has put others in.
// Defined in the build with call tables alone.
WindowsCalls& windows_calls();

}  // namespace quorvane::platform
