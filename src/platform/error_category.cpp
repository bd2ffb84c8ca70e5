// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "platform/error_category.h"

#include <array>
#include <cstddef>

namespace quorvane {
namespace {

// Made from the same list as the enumeration, so the two cannot drift apart.
constexpr std::array kCategoryNames = {
#define QUORVANE_ERROR_CATEGORY(name) std::string_view(#name),
#include "platform/error_categories.def"
#undef QUORVANE_ERROR_CATEGORY
};

}  // namespace

std::string_view category_name(ErrorCategory category) {
  return kCategoryNames[static_cast<std::size_t>(category)];
}

}  // namespace quorvane
