// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Real faults of the console around the binary, each with its exact report.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <regex>

#include "answers/reply_failures.h"
#include "console/print_failure.h"
#include "e2e/run_binary.h"
#include "support/dialogue_text.h"
#include "support/failure_report.h"

namespace quorvane::e2e {
namespace {

using namespace quorvane::testing;

// Inputs that stop at each question in turn, with what comes before it.
struct Question {
  // Labels the trace of a failed run, and the end-of-input test also picks out the repeat question
  // by it.
  std::string_view name;
  // Input that answers every earlier question, so that the next read is the one under test.
  std::string before;
  // What the program must report when the read at this question fails.
  ReadFailure failure;
};

// Kept in the order of the dialogue, and the repeat question must stay at index 3, where a test
// below takes it. A yes to the first device is what leads on to the hours; the repeat question
// needs all four devices answered.
const Question kQuestions[] = {
    {"Name", "", kReadFailures.name},
    {"Device", "Tester\n", kReadFailures.device},
    {"Hours", "Tester\ny\n", kReadFailures.hours},
    {"Repeat", "Tester\n" + answers_for({0, 0, 0, 0}), kReadFailures.repeat},
};

// Bytes that no UTF-8 decoder may accept, with a label for the trace.
struct IllFormed {
  std::string_view name;
  std::string_view bytes;
};

// 0xFF occurs nowhere in UTF-8, C0 AF spells "/" in two bytes where one is due, and ED A0 80 would
// be the surrogate U+D800.
constexpr IllFormed kIllFormed[] = {
    {"Byte0xFF", "\xFF"}, {"Overlong", "\xC0\xAF"}, {"Surrogate", "\xED\xA0\x80"}};

TEST(ConsoleFailure, IllFormedUtf8AtEachQuestion) {
  for (const auto& question : kQuestions) {
    for (const auto& bytes : kIllFormed) {
      SCOPED_TRACE(std::string(question.name) + " " + std::string(bytes.name));
      // The "x" puts the bad bytes after valid text, so a check of the first byte alone would miss
      // them. For the overlong form at the device question the input is "Tester\nx\xC0\xAF\n".
      const Result run =
          run_quorvane({.input = question.before + "x" + std::string(bytes.bytes) + "\n"});
      EXPECT_EQ(run.exit_status, 101);
      EXPECT_EQ(run.error_output,
                failure_report(question.failure, error_record("InvalidData", kNotUtf8)));
    }
  }
}

TEST(ConsoleFailure, EndOfInputInsideAnAssessmentAtEachQuestion) {
  for (const auto& question : kQuestions) {
    // End of input is no failure at this question; the next test covers it.
    if (question.name == "Repeat") continue;
    SCOPED_TRACE(question.name);
    // Input stops right after the last complete answer, so the question meets an end with no bytes
    // before it; for the name the input is empty.
    const Result run = run_quorvane({.input = question.before});
    EXPECT_EQ(run.exit_status, 101);
    EXPECT_EQ(run.error_output,
              failure_report(question.failure, error_record("UnexpectedEof", kEndedEarly)));
  }
}

TEST(ConsoleFailure, EndOfInputAtTheRepeatQuestionIsANormalEnd) {
  const Result run = run_quorvane({.input = kQuestions[3].before});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.error_output, "");
  // The farewell follows the question directly, as it does after a no.
  EXPECT_TRUE(run.output.ends_with(std::string(kRepeat) + std::string(kFarewell)));
}

TEST(ConsoleFailure, StandardInputADirectory) {
  if (target().windows) GTEST_SKIP() << "a directory is no console handle there";
  // A directory can be opened for reading but not read, so the error comes from the first read.
  const Result run = run_quorvane({.input_kind = Input::Directory});
  EXPECT_EQ(run.exit_status, 101);
  EXPECT_EQ(run.error_output,
            failure_report(kReadFailures.name,
                           "Os { code: 21, kind: IsADirectory, message: \"Is a directory\" }"));
  // The greeting was written before the read failed, and nothing may follow it.
  EXPECT_EQ(run.output, kGreeting);
}

// Whoever started the program left its input non-blocking: the program
// waits for the input instead of failing on EAGAIN.
TEST(ConsoleFailure, NonBlockingInputIsWaitedFor) {
  if (target().windows) GTEST_SKIP() << "descriptor flags are POSIX";
  // Only the name is supplied. A read that gave up on EAGAIN would be reported at the name
  // question, so a report at the device question shows that the late line was waited for and taken
  // as the answer.
  const Result run = run_quorvane({.input = "Tester\n", .non_blocking_late_input = true});
  EXPECT_EQ(run.exit_status, 101);
  EXPECT_NE(run.error_output.find(kReadFailures.device.failure_location.text), std::string::npos)
      << run.error_output;
  EXPECT_NE(run.error_output.find("UnexpectedEof"), std::string::npos);
}

TEST(ConsoleFailure, StandardInputClosedIsTheEndOfInput) {
  if (target().windows) GTEST_SKIP() << "Wine hands a closed descriptor over as a live handle";
  const Result run = run_quorvane({.input_kind = Input::Closed});
  EXPECT_EQ(run.exit_status, 101);
  // A read of a closed descriptor fails with a bad-descriptor error at system level; the report
  // must show an ordinary end of input instead.
  EXPECT_NE(run.error_output.find("UnexpectedEof"), std::string::npos);
}

// The failure line of a failed write: the system's text and its code. On
// Windows the text is the one FormatMessageW gives for the code reported.
void expect_print_failure(const Result& run, const std::vector<int>& codes,
                          std::string_view native_text) {
  EXPECT_EQ(run.exit_status, 101);
  // Writing to a pipe without a reader raises SIGPIPE, which kills a process by default, so this
  // tells a reported failure from a silent death.
  EXPECT_FALSE(run.signal) << "killed by signal " << run.signal.value_or(0);
  // The output routine's check has one site of its own, for every message.
  const std::string heading =
      std::string(kReportHeading) + std::string(kPrintFailureSite.text) + ":\n";
  // The substr below relies on this prefix. A failed ASSERT leaves only this helper, not the test
  // that called it.
  ASSERT_TRUE(run.error_output.starts_with(heading)) << run.error_output;
  // The match results point into this string, so it has to outlive them.
  const std::string rest = run.error_output.substr(heading.size());
  std::smatch line;
  // The groups are the system's text, its code and all that follows, as in "Broken pipe (os error
  // 32)". The last group uses [\s\S] because a dot does not match a line feed.
  ASSERT_TRUE(std::regex_match(rest, line,
                               std::regex(std::string(kPrintFailureMessage) +
                                          ": (.*) \\(os error ([0-9]+)\\)\n([\\s\\S]*)")))
      << rest;
  const int code = std::stoi(line[2]);
  EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  EXPECT_EQ(line[1].str(), target().windows ? windows_system_text(code) : std::string(native_text));
  // Comparing the whole remainder also rules out a second report or stray text after the hint.
  EXPECT_EQ(line[3].str(), kBacktraceHint);
}

TEST(ConsoleFailure, StandardOutputFull) {
  const Result run = run_quorvane({.input = "Tester\n", .output_kind = Output::DevFull});
  // Either of two codes is accepted on Windows; elsewhere the code must be 28, with the text given
  // here.
  expect_print_failure(run, target().windows ? std::vector<int>{112, 39} : std::vector<int>{28},
                       "No space left on device");
}

TEST(ConsoleFailure, PipeWhoseReaderHasGone) {
  const Result run = run_quorvane({.input = "Tester\n", .output_kind = Output::ReaderGone});
  expect_print_failure(run,
                       target().windows ? std::vector<int>{109, 232, 233} : std::vector<int>{32},
                       "Broken pipe");
}

TEST(ConsoleFailure, HintVariable) {
  // With the variable absent or "0" the hint is printed; with "1" the backtrace is there and the
  // hint is not. The empty input makes each run fail at its first read.
  for (const auto& [variable, hint] : std::vector<std::pair<std::optional<std::string>, bool>>{
           {std::nullopt, true}, {"0", true}, {"1", false}}) {
    SCOPED_TRACE(variable.value_or("(absent)"));
    const Result run = run_quorvane({.input = "", .backtrace_variable = variable});
    EXPECT_EQ(run.exit_status, 101);
    EXPECT_EQ(run.error_output.find(kBacktraceHint) != std::string::npos, hint);
    if (!hint) {
      EXPECT_NE(run.error_output.find("stack backtrace:\n"), std::string::npos);
      if (!target().windows) {
        // Demangled: a mangled name would read _ZN8quorvane26abort_with...
        EXPECT_NE(run.error_output.find("quorvane::abort_with_console_failure("), std::string::npos)
            << run.error_output;
      }
    }
  }
}

// On Windows each frame is module!function+0xoffset, named from the
// executable's export table; the dialogue's own functions are there, from
// the backtrace's writer down to main.
TEST(ConsoleFailure, WindowsBacktraceNamesTheFunctions) {
  if (!target().windows) GTEST_SKIP() << "for the Windows build";
  const Result run = run_quorvane({.input = "", .backtrace_variable = "1"});
  EXPECT_EQ(run.exit_status, 101);
  const std::string& trace = run.error_output;
  std::size_t from = trace.find("stack backtrace:\n");
  // The searches below start from this position, so it must be a real one.
  ASSERT_NE(from, std::string::npos) << trace;
  for (const std::string_view function :
       {"quorvane::platform::write_backtrace()", "quorvane::abort_with_console_failure(",
        "quorvane::run_assessment()", "quorvane::run_main_loop()", "main"}) {
    const std::string frame = "quorvane.exe!" + std::string(function);
    // Each search starts where the last frame was found, so the names must appear in call order,
    // innermost first. A missing frame leaves the position alone, and the later ones are still
    // checked.
    const std::size_t at = trace.find(frame, from);
    EXPECT_NE(at, std::string::npos) << frame << " after the frames before it\n" << trace;
    if (at != std::string::npos) from = at;
  }
  // The loop's search for "main" would also accept a longer name that begins with it; here the
  // offset must follow directly, on a complete frame line.
  EXPECT_TRUE(std::regex_search(
      trace, std::regex("\n +[0-9]+: 0x[0-9a-f]{16} quorvane\\.exe!main\\+0x[0-9a-f]+\n")))
      << trace;
}

TEST(ConsoleFailure, LineTooLongForMemoryStopsAtOnce) {
#if defined(QUORVANE_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under the limit";
#endif
  if (target().windows) GTEST_SKIP() << "Wine needs more address space than the limit";
  if (target().emulated) GTEST_SKIP() << "qemu-user needs more address space than the limit";
  // 64 MiB of name against 48 MiB of address space: the line cannot be held whole, whatever the
  // program itself uses.
  const std::string name(64 << 20, 'n');
  const Result run = run_quorvane({.input = name + "\n",
                                   .input_kind = Input::File,
                                   .output_kind = Output::File,
                                   .address_space_limit = 48L << 20});
  EXPECT_EQ(run.signal, SIGABRT);
  // The match covers all of standard error, so the memory line must stand alone, with no failure
  // report or backtrace beside it.
  EXPECT_TRUE(
      std::regex_match(run.error_output, std::regex("memory allocation of [0-9]+ bytes failed\n")))
      << run.error_output;
}

}  // namespace
}  // namespace quorvane::e2e
