// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/error_category.h"

namespace quorvane {

// What a failed console read or write reports: either a system error code,
// or one of the program's own failures with a fixed message.
struct ConsoleError {
  std::optional<std::int32_t> os_code;
  ErrorCategory kind = ErrorCategory::Other;
  std::string_view message;

  static ConsoleError os(std::int32_t code) { return {code, ErrorCategory::Other, {}}; }
  static ConsoleError fixed(ErrorCategory kind, std::string_view message) {
    return {std::nullopt, kind, message};
  }

  friend bool operator==(const ConsoleError&, const ConsoleError&) = default;
};

}  // namespace quorvane
