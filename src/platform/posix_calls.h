// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The system calls through which the POSIX platform file moves bytes and
// waits, as a table that a test can fill with its own, to make any of them
// fail (interrupted, told to wait, a short write, a full disk, a closed
// descriptor) without tricks on the real system.
//
// Only the build of the file with call tables (the library
// quorvane_platform_with_call_tables, compiled with
// QUORVANE_PLATFORM_CALL_TABLES) has the table; the program that ships
// calls the system directly, so that it carries no writable pointer to a
// system call and the C library's checked forms of the calls apply.

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <ctime>

namespace quorvane::platform {

struct PosixCalls {
  ssize_t (*read)(int descriptor, void* bytes, std::size_t count);
  ssize_t (*write)(int descriptor, const void* bytes, std::size_t count);
  int (*poll)(pollfd* watched, nfds_t count, int timeout);
  int (*nanosleep)(const timespec* duration, timespec* remaining);
};

// The calls in use: the system's own, unless a test has put others in.
// Defined in the build with call tables alone.
PosixCalls& posix_calls();

}  // namespace quorvane::platform
