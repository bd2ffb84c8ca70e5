// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The numbers by which the page's platform file (platform_web.cpp) tells
// the page which stream a write is for; the page's build hands them to the
// page's scripts.

namespace quorvane::platform::web {

inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

}  // namespace quorvane::platform::web
