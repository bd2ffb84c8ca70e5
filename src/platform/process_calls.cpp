// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The end of the process in the build of a platform file with call tables,
// shared by the POSIX and the Windows one.

#include "platform/process_calls.h"

namespace quorvane::platform {

// Nothing of its own: exit_process and fail_fast go on as the program's do.
ProcessCalls& process_calls() {
  static ProcessCalls calls{[](int /*status*/) {}, [] {}};
  return calls;
}

}  // namespace quorvane::platform
