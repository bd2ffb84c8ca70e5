// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <cstdint>

#include "text/rendered_number.h"

namespace quorvane {

// Decimal digits, a "-" for negative values, nothing else.
RenderedNumber render_int(std::int32_t value);

}  // namespace quorvane
