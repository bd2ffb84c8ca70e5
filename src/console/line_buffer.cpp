// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/line_buffer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "console/process_end.h"
#include "text/decimal_digits.h"

namespace quorvane {
namespace {

// Says which allocation failed and stops. Nothing more can be allocated, so
// the text is put together in place.
[[noreturn]] void abort_out_of_memory(std::size_t requested) {
  constexpr std::string_view kBefore = "memory allocation of ";
  constexpr std::string_view kAfter = " bytes failed";
  std::array<char, 20> digits{};  // the largest size_t
  char* const digits_end = digits.data() + digits.size();
  char* const digits_start = write_digits_before(digits_end, requested);
  std::array<char, 64> text{};
  char* end = std::copy(kBefore.begin(), kBefore.end(), text.begin());
  end = std::copy(digits_start, digits_end, end);
  end = std::copy(kAfter.begin(), kAfter.end(), end);
  abort_immediately({text.data(), static_cast<std::size_t>(end - text.data())});
}

}  // namespace

LineBuffer::~LineBuffer() {
  if (on_heap()) {
    std::free(data_);
  }
}

void LineBuffer::append(std::string_view bytes) {
  const std::size_t needed = size_ + bytes.size();
  if (needed > capacity_) {
    // Doubling keeps the number of moves logarithmic in the line's length.
    // The pages reserved beyond the text are not touched, so they cost
    // address space, not memory.
    const std::size_t grown = std::max(needed, 2 * capacity_);
    const bool leaving_place = !on_heap();
    void* const moved = leaving_place ? std::malloc(grown) : std::realloc(data_, grown);
    if (moved == nullptr) {
      abort_out_of_memory(grown);
    }
    if (leaving_place) {
      std::memcpy(moved, data_, size_);
    }
    data_ = static_cast<char*>(moved);
    capacity_ = grown;
  }
  if (!bytes.empty()) {
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
  }
  size_ = needed;
}

void LineBuffer::truncate(std::size_t size) { size_ = std::min(size, size_); }

void LineBuffer::keep_only(std::string_view part) {
  if (!part.empty()) {
    std::memmove(data_, part.data(), part.size());
  }
  size_ = part.size();
}

}  // namespace quorvane
