// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// A double starts each session afresh by taking a new value, so that
// nothing of the session before is left in it. A fuzz target plays
// thousands of sessions a second, though, and under AddressSanitizer
// growing the record's strings and lists from nothing each time costs more
// than the session itself (the POSIX target ran at a third of its speed).
// So the new value is given the old one's room first: its buffers,
// emptied. Which ones are handed on is a matter of speed alone: one left
// out starts from nothing, and no content passes either way.

#include <utility>

namespace quorvane::testing {

// Assigns `value` a value-initialised one that has the room of the
// `buffers` (pointers to members) `value` had.
template <typename Value, typename... Buffer>
void start_afresh(Value& value, Buffer... buffers) {
  Value fresh{};
  const auto hand_on = [](auto& to, auto& from) {
    from.clear();
    to.swap(from);
  };
  (hand_on(fresh.*buffers, value.*buffers), ...);
  value = std::move(fresh);
}

}  // namespace quorvane::testing
