// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// What one read of an interactive Windows console delivers, settled before
// it is converted to UTF-8. Kept apart from the platform file so that the
// rules can be tested on any machine.

#include <cstddef>
#include <span>

namespace quorvane::console_input {

enum class Settled {
  Text,               // `count` units to convert
  EndOfInput,         // Ctrl+Z on an empty line, or a read of nothing
  ReadAgain,          // Ctrl+C before anything was typed, or only a high surrogate so far
  UnpairedSurrogate,  // a surrogate with no partner: not text
};

struct SettledRead {
  Settled outcome;
  std::size_t count;
};

inline constexpr unsigned kCtrlZ = 0x1A;

template <typename Unit>
constexpr bool is_high_surrogate(Unit unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

template <typename Unit>
constexpr bool is_low_surrogate(Unit unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The console side of the standard-input reader: what it keeps from one
// read for the next.
template <typename Unit>
struct ConsoleReadState {
  Unit held_high_surrogate = 0;
};

// Lays out the units of the next read: the high surrogate held back from the
// read before comes first, so that it meets its partner.
template <typename Unit>
constexpr std::size_t put_held_unit(const ConsoleReadState<Unit>& state, std::span<Unit> units) {
  if (state.held_high_surrogate == 0 || units.empty()) return 0;
  units[0] = state.held_high_surrogate;
  return 1;
}

// `units` is the held unit that put_held_unit laid out, if any, followed by
// the `delivered` units of this read; `aborted` says the console reported
// the read as aborted (ERROR_OPERATION_ABORTED).
//
// A read that delivers nothing is not text:
// - aborted, it is the one that Ctrl+C or Ctrl+Break interrupted before
//   anything was typed, and it is made again;
// - not aborted, nothing was typed and nothing interrupted the read: the
//   console has no more input to give (Ctrl+Z itself arrives as a unit), so
//   it is the end of input. Making it again could only meet the same empty
//   console over and over, and a held high surrogate can then never be
//   paired.
// A Ctrl+Z that ends the read is dropped (it ends the read without a line
// feed, so its line goes on with the next read); a high surrogate that this
// read delivered last is held for the next.
template <typename Unit>
constexpr SettledRead settle_console_read(std::span<const Unit> units, std::size_t delivered,
                                          bool aborted, ConsoleReadState<Unit>& state) {
  const std::size_t held = units.size() - delivered;
  if (delivered == 0) {
    if (aborted) return {Settled::ReadAgain, 0};
    state.held_high_surrogate = 0;
    return {held != 0 ? Settled::UnpairedSurrogate : Settled::EndOfInput, 0};
  }
  state.held_high_surrogate = 0;
  std::size_t count = units.size();
  if (static_cast<unsigned>(units[count - 1]) == kCtrlZ) {
    --count;
  }
  if (count > held && is_high_surrogate(units[count - 1])) {
    state.held_high_surrogate = units[--count];
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (is_high_surrogate(units[i]) && i + 1 < count && is_low_surrogate(units[i + 1])) {
      ++i;
    } else if (is_high_surrogate(units[i]) || is_low_surrogate(units[i])) {
      state.held_high_surrogate = 0;
      return {Settled::UnpairedSurrogate, 0};
    }
  }
  if (count == 0) {
    return {state.held_high_surrogate != 0 ? Settled::ReadAgain : Settled::EndOfInput, 0};
  }
  return {Settled::Text, count};
}

}  // namespace quorvane::console_input
