#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvane {

// The printed text of one number, held in place: rendering never touches the heap.
class RenderedNumber {
 public:
  // The longest text is the sign and 47 characters of the smallest subnormal.
  static constexpr std::size_t kCapacity = 48;

  [[nodiscard]] std::string_view view() const { return {chars_.data(), size_}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)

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
  std::array<char, kCapacity>
      chars_;  // NOLINT(cppcoreguidelines-pro-type-member-init): only the first size_ are read
  std::size_t size_ = 0;
};

// Decimal digits, a "-" for negative values, nothing else.
RenderedNumber render_int(std::int32_t value);

// The shortest decimal that reads back as the same value, nearest to it, an
// exact tie going to the larger candidate; laid out without an exponent.
RenderedNumber render_float(float value);

}  // namespace quorvane
