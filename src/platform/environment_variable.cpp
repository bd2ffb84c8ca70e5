// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The environment as the C library holds it, the same on POSIX systems and
// on Windows; compiled into both platform files' libraries. (A page has no
// environment: platform_web.cpp has its own.)

#include <cstdlib>

#include "platform/platform.h"

namespace quorvane::platform {

std::optional<std::string_view> environment_variable(const char* name) {
  if (const char* value = std::getenv(name)) {
    return value;
  }
  return std::nullopt;
}

}  // namespace quorvane::platform
