// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

namespace quorvane {

// One whole assessment: greeting, name, the four devices, and the report.
void run_assessment();

}  // namespace quorvane
