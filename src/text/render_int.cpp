// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/render_int.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "text/decimal_digits.h"

namespace quorvane {

// The digits are written as render_float writes its own, so that the
// program carries one way of writing them.
RenderedNumber render_int(std::int32_t value) {
  std::array<char, 11> text{};  // "-2147483648"
  char* const end = text.data() + text.size();
  const char* const first = write_integer_before(end, value);
  RenderedNumber rendered;
  rendered.append(std::string_view(first, static_cast<std::size_t>(end - first)));
  return rendered;
}

}  // namespace quorvane
