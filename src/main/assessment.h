// SPDX-License-Identifier: MIT

#pragma once

namespace quorvane {

// One whole assessment: greeting, name, the four devices, and the report.
void run_assessment();

}  // namespace quorvane
