// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvane {

// The code points from `first` to `last`, both included. The tables in
// text/unicode_tables.h are lists of these, sorted and apart, or packed.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Whether every range is well-formed and lies above the one before it with a
// gap between them, as the binary search below needs.
constexpr bool are_sorted_and_apart(std::span<const CodePointRange> ranges) {
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].first > ranges[i].last || (i > 0 && ranges[i - 1].last + 1 >= ranges[i].first)) {
      return false;
    }
  }
  return true;
}

// Whether `c` lies in one of `ranges`: a binary search over the ranges.
constexpr bool in_ranges(std::span<const CodePointRange> ranges, char32_t c) {
  const auto after = std::upper_bound(
      ranges.begin(), ranges.end(), c,
      [](char32_t value, const CodePointRange& range) { return value < range.first; });
  return after != ranges.begin() && c <= std::prev(after)->last;
}

// The ASCII members of `ranges`, one flag per character, for lookups that
// skip the search in the common case of ASCII text.
constexpr std::array<bool, 128> ascii_members(std::span<const CodePointRange> ranges) {
  std::array<bool, 128> members{};
  for (char32_t c = 0; c < members.size(); ++c) {
    members[c] = in_ranges(ranges, c);
  }
  return members;
}

// A list of `RangeCount` ranges, sorted and apart, in a quarter of the bytes
// (which is what the page downloads): for each range two unsigned LEB128
// numbers, the code points skipped since the earliest place it could start
// (0, then two past the end of the range before) and its length less one.
// `code_points`, the ranges' size in all, lets the unpacking be checked.
template <std::size_t RangeCount, std::size_t ByteCount>
struct PackedRanges {
  static constexpr std::size_t kRangeCount = RangeCount;
  std::array<std::uint8_t, ByteCount> bytes;
  std::size_t code_points;
};

namespace detail {

// Unpacks `packed` into `ranges`; gives how many of its bytes that read.
template <std::size_t RangeCount, std::size_t ByteCount>
constexpr std::size_t unpack_into(const PackedRanges<RangeCount, ByteCount>& packed,
                                  std::array<CodePointRange, RangeCount>& ranges) {
  std::size_t at = 0;
  const auto next_number = [&packed, &at] {
    char32_t number = 0;
    for (unsigned shift = 0;; shift += 7) {
      const std::uint8_t byte = packed.bytes[at++];
      number |= static_cast<char32_t>(byte & 0x7FU) << shift;
      if (byte < 0x80U) {
        return number;
      }
    }
  };
  char32_t earliest = 0;
  for (auto& range : ranges) {
    range.first = earliest + next_number();
    range.last = range.first + next_number();
    earliest = range.last + 2;
  }
  return at;
}

}  // namespace detail

template <std::size_t RangeCount, std::size_t ByteCount>
constexpr std::array<CodePointRange, RangeCount> unpacked(
    const PackedRanges<RangeCount, ByteCount>& packed) {
  std::array<CodePointRange, RangeCount> ranges{};
  detail::unpack_into(packed, ranges);
  return ranges;
}

// The same, but not constexpr: a static initialised with it is unpacked as
// the program runs. Initialised with `unpacked`, it would be unpacked by the
// compiler and stored in the program, at four times the packed size.
template <std::size_t RangeCount, std::size_t ByteCount>
std::array<CodePointRange, RangeCount> unpack_at_run_time(
    const PackedRanges<RangeCount, ByteCount>& packed) {
  return unpacked(packed);
}

// Whether `packed` is what it says: every byte read, once, and ranges in
// Unicode's code space with as many code points as it was packed with.
template <std::size_t RangeCount, std::size_t ByteCount>
constexpr bool unpacks_whole(const PackedRanges<RangeCount, ByteCount>& packed) {
  std::array<CodePointRange, RangeCount> ranges{};
  const std::size_t bytes_read = detail::unpack_into(packed, ranges);
  std::size_t code_points = 0;
  for (const auto& range : ranges) {
    code_points += range.last - range.first + 1;
  }
  return bytes_read == ByteCount && are_sorted_and_apart(ranges) &&
         (RangeCount == 0 || ranges.back().last <= 0x10FFFF) && code_points == packed.code_points;
}

}  // namespace quorvane
