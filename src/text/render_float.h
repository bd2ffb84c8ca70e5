// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include "text/rendered_number.h"

namespace quorvane {

// The shortest decimal that reads back as the same value, nearest to it, an
// exact tie going to the larger candidate; laid out without an exponent.
RenderedNumber render_float(float value);

}  // namespace quorvane
