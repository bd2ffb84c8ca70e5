#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace quorvane {

// The code points from `first` to `last`, both included. The tables in
// text/unicode_tables.h are lists of these, sorted and apart.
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

}  // namespace quorvane
