// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "main/main_loop.h"

#include "answers/match_yes_no.h"
#include "answers/read_answer_line.h"
#include "answers/reply_failures.h"
#include "console/print_message.h"
#include "console/process_end.h"
#include "main/assessment.h"
#include "platform/platform.h"

namespace quorvane {
namespace {

// Drives the program from the first question to its exit: full assessments alternate with the
// repeat question until the answer is a no, and the process ends after the farewell and a pause.
constexpr std::string_view kRepeatQuestion =
    "\nDo you want to calculate your carbon footprint again? (Y/N)\n";
constexpr std::string_view kFarewell =
    "Thank you so much for using Quorvane. Your personalized carbon footprint detector.\n";
constexpr int kPauseSeconds = 5;

// The end of input is a no: nobody is left to answer another assessment.
AnswerKind ask_to_repeat() {
  print_message(kRepeatQuestion);
  LineBuffer reply_buffer;
  const auto reply = read_answer_line(reply_buffer, kReadFailures.repeat);
  return reply ? match_yes_no(*reply) : AnswerKind::No;
}

}  // namespace

void run_main_loop() {
  for (;;) {
    run_assessment();
    const AnswerKind again = ask_to_repeat();
    if (again == AnswerKind::No) {
      break;
    }
    // The repeat question is not asked again: after the message the loop starts another
    // assessment, just as it does for a yes.
    if (again == AnswerKind::Invalid) {
      print_message(kInvalidInputMessage);
    }
  }
  print_message(kFarewell);
  platform::pause_for_seconds(kPauseSeconds);
}

void run_program() {
  run_main_loop();
  // Flushes standard output before exiting and does not return, which run_program's own
  // [[noreturn]] relies on.
  end_process(kExitSuccess);
}

}  // namespace quorvane
