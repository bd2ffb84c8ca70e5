// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// Where a scripted standard input fails and how a scripted standard output
// ends: the faults the in-process tests and the fuzz targets put in the
// program's way.

#include <cstddef>
#include <cstdint>

namespace quorvane::testing {

// A read that fails with the system's error `code` once `at` bytes of input
// have been read. It is given once: the reads after it go on.
struct InputFailure {
  std::size_t at = 0;
  std::int32_t code = 0;
};

// How standard output ends, once `at` bytes of it have been taken: every
// write from there on
struct OutputEnd {
  enum class Kind {
    Fails,   // fails with the system's error `code`
    Zero,    // accepts nothing
    Closed,  // is dropped as if shown: the descriptor is gone
  };
  std::size_t at = 0;
  Kind kind = Kind::Fails;
  std::int32_t code = 0;
};

}  // namespace quorvane::testing
