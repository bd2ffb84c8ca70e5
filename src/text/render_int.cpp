// SPDX-License-Identifier: MIT

#include "text/render_int.h"

#include <charconv>

namespace quorvane {

RenderedNumber render_int(std::int32_t value) {
  std::array<char, 11> digits{};  // "-2147483648"
  const auto result = std::to_chars(digits.begin(), digits.end(), value);
  RenderedNumber rendered;
  rendered.append(
      std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
  return rendered;
}

}  // namespace quorvane
