// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

namespace quorvane {

// Runs assessments until the user declines another, then says goodbye and
// pauses before returning.
void run_main_loop();

// The whole program, as its entry point runs it: the assessments, then the
// end of the process with success.
[[noreturn]] void run_program();

}  // namespace quorvane
