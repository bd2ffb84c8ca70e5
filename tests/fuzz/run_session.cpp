// SPDX-License-Identifier: MIT

#include "fuzz/run_session.h"

#include "console/console_out.h"
#include "console/line_buffer.h"
#include "console/process_end.h"
#include "console/stdin_reader.h"
#include "fuzz/session.h"
#include "main/main_loop.h"

namespace quorvane::fuzzing {

void forget_earlier_run() {
  static_cast<void>(standard_output().flush());
  LineBuffer rest;
  while (standard_input().append_line(rest).appended > 0) {
    rest.clear();
  }
}

int run_whole_program() {
  try {
    run_main_loop();
    end_process(kExitSuccess);
  } catch (const SessionExit& exit) {
    return exit.status;
  } catch (const SessionFailFast&) {
    return kFailedFast;
  }
}

}  // namespace quorvane::fuzzing
