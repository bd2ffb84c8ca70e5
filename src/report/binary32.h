// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <cfloat>
#include <type_traits>

// The figures are binary32 results: each product and each sum is rounded
// to binary32 before the next step uses it, and the steps are taken in the
// order the code gives, whatever the optimisation flags of the build.
//
// Users and distributions build with flags of their own before the
// project's: -Ofast or -ffast-math, or parts of it such as
// -fassociative-math, which let the compiler reorder or vectorise a sum
// (another order can give another last bit). Appending the opposite flags
// to every target would take fast-math from the whole program for the sake
// of a few lines, and a flag that comes later still could undo them. So
// the arithmetic itself says what it needs, in a way no flag reaches:
//
// - g++ (12 and later) honours __builtin_assoc_barrier: its value is never
//   regrouped with the operations around it. rounded_to_binary32 puts
//   every step behind one.
// - clang has no such barrier on every target (its __arithmetic_fence is
//   x86's alone), but keeps the floating-point options of a scope on each
//   of its operations, through inlining and link-time optimisation alike:
//   QUORVANE_BINARY32_ARITHMETIC, the first statement of each function
//   that works out a figure, takes reassociation and contraction from that
//   function's operations. Those two are what could change a figure: the
//   rest of fast-math (reciprocals, no NaN, no infinities, no sign of zero)
//   changes nothing in finite products and sums without a division.
//   (`float_control(precise, on)` would say more, but clang 14, the
//   page's emscripten among them, refuses it for WebAssembly.)
//
// Without fast-math both are nothing at all: the code is what it was.
#if defined(__clang__)
#define QUORVANE_BINARY32_ARITHMETIC _Pragma("clang fp reassociate(off) contract(off)")
#else
#define QUORVANE_BINARY32_ARITHMETIC
#endif

#if defined(__has_builtin)
#if __has_builtin(__builtin_assoc_barrier)
#define QUORVANE_HAVE_ASSOC_BARRIER 1
#endif
#endif

namespace quorvane {

// One step of a figure, rounded to binary32 and kept apart from the steps
// around it.
//
// Where the compiler evaluates float arithmetic in a wider format (i386's
// x87 unit, FLT_EVAL_METHOD 2), g++ before 13 keeps the wider value through
// assignments and casts alike; only a store to memory rounds it, and a
// volatile store is one the optimiser cannot leave out. Rounding the exact
// product or sum of two binary32 values first to x87's 64-bit significand
// and then to binary32's 24 bits gives the same result as rounding it once
// (64 >= 2 * 24 + 2), so the figures match the ones of a binary32 machine.
// Constants are folded in binary32, in the order written.
constexpr float rounded_to_binary32(float value) {
  if (std::is_constant_evaluated()) return value;
#if defined(QUORVANE_HAVE_ASSOC_BARRIER)
  value = __builtin_assoc_barrier(value);
#endif
#if FLT_EVAL_METHOD == 0
  return value;
#else
  const volatile float stored = value;
  return stored;
#endif
}

}  // namespace quorvane
