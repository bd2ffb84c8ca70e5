// SPDX-License-Identifier: MIT

#pragma once

// The console calls through which the Windows platform file reads, writes
// and converts text. They go through this table so that a test can put its
// own in their place and make any of them fail, come back short or deliver
// what a person types, without a person at a console.
//
// Only the scripted build of the file (the library quorvane_platform_scripted,
// compiled with QUORVANE_SCRIPTED_PLATFORM) has the table; the program that
// ships calls the system through a constant one.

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
};

// The calls in use: the system's own, unless a test has put others in.
// Defined in the scripted build alone.
WindowsCalls& windows_calls();

}  // namespace quorvane::platform
