#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "console/console_error.h"
#include "console/console_out.h"
#include "console/render_number.h"

namespace quorvane {

namespace detail {

// A failed write to standard output ends the program here, from one place
// for every message.
[[noreturn]] void fail_printing(const ConsoleError& error);

inline void write_part(ConsoleOut& out, std::string_view text) {
  if (text.empty()) {
    return;
  }
  if (const auto error = out.write(text)) {
    fail_printing(*error);
  }
}

inline void write_part(ConsoleOut& out, float value) {
  write_part(out, render_float(value).view());
}

inline void write_part(ConsoleOut& out, std::int32_t value) {
  write_part(out, render_int(value).view());
}

}  // namespace detail

// Prints one message: its fixed pieces and its values (texts, binary32
// numbers, 32-bit integers), each written on its own and in order, never
// joined into one string first. Every message ends with a newline, so it is
// all on the screen when this returns.
template <typename... Parts>
void print_message(const Parts&... parts) {
  static_assert(((std::is_convertible_v<Parts, std::string_view> || std::is_same_v<Parts, float> ||
                  std::is_same_v<Parts, std::int32_t>)&&...),
                "a message is made of texts, binary32 numbers and 32-bit integers");
  ConsoleOut& out = standard_output();
  const auto lock = out.lock();
  (detail::write_part(out, parts), ...);
}

}  // namespace quorvane
