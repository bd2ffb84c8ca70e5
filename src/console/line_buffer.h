// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quorvane {

// One line of standard input. A short line (a name, a yes, a number) is held
// in place and needs no heap at all; a longer one moves to a single block
// from the C allocator, which grows with realloc: a large block is moved by
// remapping its pages instead of copying them, so even a line of hundreds
// of megabytes is held once. When the allocator refuses, the program stops
// with the size it asked for. Nothing is thrown: once memory has run out,
// not even an exception could be allocated.
class LineBuffer {
 public:
  static constexpr std::size_t kHeldInPlace = 256;

  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  ~LineBuffer();

  [[nodiscard]] std::string_view view() const { return {data_, size_}; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }

  // Adds `bytes` at the end, growing the block first if it must.
  void append(std::string_view bytes);

  // Keeps the first `size` bytes.
  void truncate(std::size_t size);

  // Keeps only `part`, a stretch of this buffer's own text, moved to the front.
  void keep_only(std::string_view part);

  void clear() { size_ = 0; }

 private:
  [[nodiscard]] bool on_heap() const { return data_ != in_place_.data(); }

  std::array<char, kHeldInPlace> in_place_{};
  char* data_ = in_place_.data();
  std::size_t size_ = 0;
  std::size_t capacity_ = kHeldInPlace;
};

}  // namespace quorvane
