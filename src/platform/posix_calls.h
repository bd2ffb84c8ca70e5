// SPDX-License-Identifier: MIT

#pragma once

// The system calls through which the POSIX platform file moves bytes and
// waits. They go through this table so that a test can put its own in
// their place and make any of them fail (interrupted, told to wait, a short
// write, a full disk, a closed descriptor) without tricks on the real system.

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
PosixCalls& posix_calls();

}  // namespace quorvane::platform
