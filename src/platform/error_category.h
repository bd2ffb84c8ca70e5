// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <string_view>

namespace quorvane {

// What kind of failure a console error is, shown by name in the failure report.
enum class ErrorCategory {
#define QUORVANE_ERROR_CATEGORY(name) name,
#include "platform/error_categories.def"
#undef QUORVANE_ERROR_CATEGORY
};

std::string_view category_name(ErrorCategory category);

}  // namespace quorvane
