// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Starts a program under resource limits, for the end-to-end harness, which
// starts its children with posix_spawn and so cannot set them itself:
//
//   quorvane_limited_start <address space> <data segment> <path> <argv0> [args...]
//
// Each limit is in bytes, or "-" for none. The limits are set on this
// process and the program then replaces it, so they bind from the program's
// first instruction. A program that cannot be started ends with status 127,
// as the loader does when the limit leaves it no room.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDidNotStart = 127;
constexpr int kBadArguments = 2;

bool set_limit(int resource, const char* bytes) {
  if (std::strcmp(bytes, "-") == 0) return true;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(bytes, &end, 10);
  if (end == bytes || *end != '\0') return false;
  const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  return ::setrlimit(resource, &limit) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || !set_limit(RLIMIT_AS, argv[1]) || !set_limit(RLIMIT_DATA, argv[2])) {
    return kBadArguments;
  }
  ::execv(argv[3], argv + 4);
  return kDidNotStart;
}
