// SPDX-License-Identifier: MIT

#pragma once

namespace quorvane {

// Runs assessments until the user declines another, then says goodbye and
// pauses before returning.
void run_main_loop();

}  // namespace quorvane
