// SPDX-License-Identifier: MIT

#include "main/main_loop.h"

// Arguments are ignored: the program has no options.
int main() { quorvane::run_program(); }
