// SPDX-License-Identifier: MIT

// Prints the program's system text for an error code, for the tests of the
// Windows build: Wine's texts are not Windows' own, so tests ask for them.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string text = quorvane::platform::system_error_text(std::atoi(argv[1]));
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
