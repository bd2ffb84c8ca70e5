// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// How the build of a platform file with call tables ends the process. A test that
// runs the whole program over the real platform file puts in functions
// that throw, to get control back where the process would end; when they
// return, or were never replaced, the process ends as the program's own
// does. Defined in the build with call tables alone (see posix_calls.h).

namespace quorvane::platform {

struct ProcessCalls {
  void (*exit)(int status);
  void (*fail_fast)();
};

// The ends in use. Unless a test has put others in, both do nothing and
// return, and exit_process and fail_fast go on to end the process as the
// program's own build does: std::exit and std::abort on POSIX, ExitProcess
// and the fail-fast service on Windows.
ProcessCalls& process_calls();

}  // namespace quorvane::platform
