// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

/* The floor for start-up: a process that writes one line and ends. */
#include <unistd.h>

int main(void) {
  static const char line[] = "Welcome to Quorvane. Your personalized carbon footprint detector.\n\n";
  return write(1, line, sizeof line - 1) < 0;
}
