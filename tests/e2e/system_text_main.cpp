// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Prints the program's system text for an error code, trimmed as the failure
// report trims it, for the tests of the Windows build: Wine's texts are not
// Windows' own, so tests ask for them.

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "text/white_space.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto system_text = quorvane::platform::system_error_text(std::atoi(argv[1]));
  const auto text = quorvane::without_trailing_white_space(system_text.view());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
