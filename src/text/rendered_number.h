// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace quorvane {

// The printed text of one number, held in place: rendering never touches the heap.
class RenderedNumber {
 public:
  // The longest text is the sign and 47 characters of the smallest subnormal.
  static constexpr std::size_t kCapacity = 48;

  [[nodiscard]] std::string_view view() const { return {chars_.data(), size_}; }
  // A message takes a rendered number where it takes a text.
  operator std::string_view() const { return view(); }

  void append(char c) { chars_[size_++] = c; }
  void append(std::string_view text) {
    std::copy_n(text.data(), text.size(), chars_.data() + size_);
    size_ += text.size();
  }
  // Room for `count` more characters, written in place by the caller.
  char* extend(std::size_t count) {
    char* const room = chars_.data() + size_;
    size_ += count;
    return room;
  }

 private:
  // Left unfilled: only the first size_ characters are ever read.
  std::array<char, kCapacity> chars_;
  std::size_t size_ = 0;
};

}  // namespace quorvane
