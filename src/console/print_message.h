// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "console/console_out.h"
#include "console/print_failure.h"
#include "platform/console_error.h"
#include "text/render_float.h"
#include "text/render_int.h"

namespace quorvane {

namespace detail {

// A failed write to standard output ends the program here, from one place
// for every message.
[[noreturn]] void fail_printing(const ConsoleError& error);

inline std::optional<ConsoleError> write_part(ConsoleOut& out, std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  return out.write(text);
}

inline std::optional<ConsoleError> write_part(ConsoleOut& out, float value) {
  return write_part(out, render_float(value).view());
}

inline std::optional<ConsoleError> write_part(ConsoleOut& out, std::int32_t value) {
  return write_part(out, render_int(value).view());
}

}  // namespace detail

// Prints one message: its fixed pieces and its values (texts, binary32
// numbers, 32-bit integers), each written on its own and in order, never
// joined into one string first. Every message ends with a newline, so it is
// all on the screen when this returns. The first failed write stops the
// message and, once the writer is free again, ends the program.
template <typename... Parts>
void print_message(const Parts&... parts) {
  static_assert(((std::is_convertible_v<Parts, std::string_view> || std::is_same_v<Parts, float> ||
                  std::is_same_v<Parts, std::int32_t>)&&...),
                "a message is made of texts, binary32 numbers and 32-bit integers");
  std::optional<ConsoleError> failure;
  {
    ConsoleOut& out = standard_output();
    const auto lock = out.lock();
    static_cast<void>(((failure = detail::write_part(out, parts)).has_value() || ...));
  }
  if (failure) {
    detail::fail_printing(*failure);
  }
}

}  // namespace quorvane
