// SPDX-License-Identifier: MIT

#pragma once

#include <cfloat>
#include <type_traits>

namespace quorvane {

// The figures are binary32 results: each product and each sum is rounded
// to binary32 before the next step uses it.
//
// Where the compiler evaluates float arithmetic in a wider format (i386's
// x87 unit, FLT_EVAL_METHOD 2), g++ before 13 keeps the wider value through
// assignments and casts alike; only a store to memory rounds it, and a
// volatile store is one the optimiser cannot leave out. Rounding the exact
// product or sum of two binary32 values first to x87's 64-bit significand
// and then to binary32's 24 bits gives the same result as rounding it once
// (64 >= 2 * 24 + 2), so the figures match the ones of a binary32 machine.
// Where float arithmetic is binary32 already, this is nothing at all.
constexpr float rounded_to_binary32(float value) {
#if FLT_EVAL_METHOD == 0
  return value;
#else
  if (std::is_constant_evaluated()) return value;  // constants are folded in binary32
  const volatile float stored = value;
  return stored;
#endif
}

}  // namespace quorvane
