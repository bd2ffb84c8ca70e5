// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "main/main_loop.h"

// Arguments are ignored: the program has no options.
int main() { quorvane::run_program(); }
