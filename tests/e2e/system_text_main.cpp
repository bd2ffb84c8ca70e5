// Prints the program's system text for an error code, for the tests of the
// Windows build: Wine's texts are not Windows' own, so tests ask for them.
// The text as a failure report shows it, without its trailing white space.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/platform.h"
#include "text/white_space.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto text = quorvane::platform::system_error_text(std::atoi(argv[1]));
  const std::string_view shown = quorvane::without_trailing_white_space(text.view());
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  return 0;
}
