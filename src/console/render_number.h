#pragma once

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
    for (const char c : text) {
      append(c);
    }
  }
  void append_repeated(char c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      append(c);
    }
  }

 private:
  std::array<char, kCapacity> chars_{};
  std::size_t size_ = 0;
};

// Decimal digits, a "-" for negative values, nothing else.
RenderedNumber render_int(std::int32_t value);

// The shortest decimal that reads back as the same value, nearest to it, an
// exact tie going to the larger candidate; laid out without an exponent.
RenderedNumber render_float(float value);

}  // namespace quorvane
