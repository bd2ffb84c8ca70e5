// SPDX-License-Identifier: MIT

#include "console/process_end.h"
#include "main/main_loop.h"

// Arguments are ignored: the program has no options.
int main() {
  quorvane::run_main_loop();
  quorvane::end_process(quorvane::kExitSuccess);
}
