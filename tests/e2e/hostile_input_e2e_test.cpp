// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Hostile inputs that the other end-to-end suites do not already give the
// program: a binary file, an endless line of zero bytes, a FIFO whose
// writer leaves, a terminal that hangs up, and (opt-in, being slow and
// big) a 2 GiB line. The README's table "What bad input gets" names the
// test of each row.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <string>
#include <thread>

#include "answers/reply_failures.h"
#include "e2e/run_binary.h"
#include "support/dialogue_text.h"
#include "support/failure_report.h"

namespace quorvane::e2e {
namespace {

// The name question as a terminal shows it, without its line end (a
// terminal's is a carriage return and a line feed).
constexpr std::string_view kNameQuestionShown =
    testing::kNameQuestion.substr(0, testing::kNameQuestion.size() - 1);

using namespace quorvane::testing;

std::string temporary_path(const char* stem) {
  const char* directory = std::getenv("TMPDIR");
  return std::string(directory ? directory : "/tmp") + "/" + stem + std::to_string(::getpid());
}

// The start of an executable, as `file` would see one: bytes that are not
// text before the first line feed.
TEST(HostileInput, ABinaryFileIsAFailedReadOfTheName) {
  constexpr char kStart[] =
      "\x7f"
      "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00\x3e\x00\x01\x00\x00\x00"
      "\xa0\x1f\x00\x00\x00\x00\x00\x00\x0a\xff\xfe";
  const std::string binary(kStart, sizeof kStart - 1);
  const Result run = run_quorvane({.input = binary, .input_kind = Input::File});
  EXPECT_EQ(run.exit_status, 101);
  EXPECT_EQ(run.output, kGreeting);
  EXPECT_EQ(run.error_output,
            failure_report(kReadFailures.name, error_record("InvalidData", kNotUtf8)));
}

// The program's own executable as its input: whatever question its first
// bytes reach, the first line that is not UTF-8 ends it with that
// question's report.
TEST(HostileInput, AnExecutableAsInputEndsWithOneReport) {
  const Result run = run_quorvane({.input_kind = Input::File, .input_file = QUORVANE_BINARY});
  EXPECT_EQ(run.exit_status, 101);
  const std::string failure_line_end =
      ": " + error_record("InvalidData", kNotUtf8) + "\n" + std::string(kBacktraceHint);
  const ReadFailure questions[] = {kReadFailures.name, kReadFailures.device, kReadFailures.hours,
                                   kReadFailures.repeat};
  EXPECT_TRUE(std::any_of(std::begin(questions), std::end(questions),
                          [&](const ReadFailure& asked) {
                            return run.error_output ==
                                   failure_report(asked, error_record("InvalidData", kNotUtf8));
                          }))
      << run.error_output;
  EXPECT_TRUE(run.error_output.ends_with(failure_line_end)) << run.error_output;
  EXPECT_EQ(std::count(run.error_output.begin(), run.error_output.end(), '\n'), 3);
}

// /dev/zero is one line that never ends. Zero bytes are text, so the line
// grows until memory runs out: the one memory line and SIGABRT, under any
// limit (here 32 MiB, not to take the machine's memory).
TEST(HostileInput, DevZeroIsALineThatGrowsUntilMemoryRunsOut) {
#if defined(QUORVANE_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer reserves more than the limit";
#endif
  if (target().windows) GTEST_SKIP() << "no /dev/zero, and the limit would bind Wine";
  if (target().emulated) GTEST_SKIP() << "the limit would bind qemu-user's own memory too";
  const Result run = run_quorvane({.input_kind = Input::File,
                                   .output_kind = Output::DevNull,
                                   .data_segment_limit = 32L << 20,
                                   .input_file = "/dev/zero"});
  EXPECT_EQ(run.signal, SIGABRT);
  EXPECT_TRUE(
      std::regex_match(run.error_output, std::regex("memory allocation of [0-9]+ bytes failed\n")))
      << run.error_output;
}

// A FIFO gives what its writer wrote, then the end of input when the writer
// closes it: the same as a pipe that ends there (here at the hours question,
// whose report then ends it without the farewell's pause).
TEST(HostileInput, AFifoWhoseWriterLeavesIsTheEndOfInput) {
  if (target().windows) GTEST_SKIP() << "FIFOs are POSIX";
  if (target().emulated) {
    GTEST_SKIP() << "under qemu-user a thread blocked beside a spawn hangs the spawn";
  }
  const std::string path = temporary_path("quorvane-fifo-");
  ::unlink(path.c_str());
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const std::string typed = "Tester\nn\ny\n";
  std::thread writer([&] {
    // Opening waits for the program to open its end.
    const int descriptor = ::open(path.c_str(), O_WRONLY);
    if (descriptor < 0) return;
    for (const char byte : typed) {
      if (::write(descriptor, &byte, 1) != 1) break;
    }
    ::close(descriptor);
  });
  const Result run = run_quorvane({.input_kind = Input::File, .input_file = path});
  writer.join();
  ::unlink(path.c_str());
  const Result piped = run_quorvane({.input = typed});
  EXPECT_EQ(run.exit_status, 101);
  EXPECT_EQ(run.output, piped.output);
  EXPECT_EQ(run.error_output, piped.error_output);
  EXPECT_NE(run.error_output.find(kReadFailures.hours.failure_location.text), std::string::npos)
      << run.error_output;
}

// The program on a terminal of its own, the session's leader, whose other
// end closes once the name is asked: the terminal hangs up.
struct HungUp {
  bool ended_by_signal = false;
  int signal_or_status = 0;
  std::string shown;
  std::string trouble;  // a wait that ran out, said in words
};

// How long each wait may take on a busy machine: the program's start and
// its greeting, then its end after the hang-up. Each ends as soon as what
// it waits for happens.
constexpr auto kHangUpWaitBound = std::chrono::seconds(60);

HungUp hang_up_after_the_greeting(bool hangup_ignored) {
  HungUp result;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    result.trouble = "no pseudo-terminal";
    return result;
  }
  const std::string terminal = ::ptsname(master);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int slave = ::open(terminal.c_str(), O_RDWR);  // the controlling terminal
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    ::close(master);
    // As nohup leaves it: an ignored signal stays ignored across exec.
    if (hangup_ignored) ::signal(SIGHUP, SIG_IGN);
    ::execl(QUORVANE_BINARY, QUORVANE_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto greeting_deadline = std::chrono::steady_clock::now() + kHangUpWaitBound;
  char chunk[4096];
  while (result.shown.find(kNameQuestionShown) == std::string::npos) {
    // Each read waits only until the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        greeting_deadline - std::chrono::steady_clock::now());
    pollfd watched{master, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
      result.trouble = "the name question did not come within 60 s; the terminal showed \"" +
                       result.shown + "\"";
      break;
    }
    const ssize_t count = ::read(master, chunk, sizeof chunk);
    if (count <= 0) break;
    result.shown.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(master);
  int status = 0;
  const auto end_deadline = std::chrono::steady_clock::now() + kHangUpWaitBound;
  while (::waitpid(child, &status, WNOHANG) != child) {
    if (std::chrono::steady_clock::now() >= end_deadline) {
      result.trouble += "the program had not ended 60 s after the hang-up; killed";
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  result.ended_by_signal = WIFSIGNALED(status);
  result.signal_or_status = WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status);
  return result;
}

TEST(HostileInput, ATerminalThatHangsUpEndsTheProgram) {
  if (target().windows) GTEST_SKIP() << "a POSIX terminal";
  if (target().emulated) GTEST_SKIP() << "under qemu-user the forked child never reaches exec";
  // The kernel's SIGHUP, which the program leaves at its default.
  const HungUp hung_up = hang_up_after_the_greeting(false);
  EXPECT_EQ(hung_up.trouble, "");
  EXPECT_NE(hung_up.shown.find(kNameQuestionShown), std::string::npos);
  EXPECT_TRUE(hung_up.ended_by_signal);
  EXPECT_EQ(hung_up.signal_or_status, SIGHUP);
  // With SIGHUP ignored, the read of the name fails instead; the report has
  // nowhere to go (the terminal is gone), and the status says so.
  const HungUp ignored = hang_up_after_the_greeting(true);
  EXPECT_EQ(ignored.trouble, "");
  EXPECT_FALSE(ignored.ended_by_signal) << "signal " << ignored.signal_or_status;
  EXPECT_EQ(ignored.signal_or_status, 101);
}

// A 2 GiB name, held once and said back in full: about 40 s and 2 GiB of
// memory, so only when asked for with QUORVANE_E2E_HUGE_LINE=1.
// LongLine.IsHeldOnce (memory_e2e_test.cpp) runs names of up to 30 MB in
// the default run.
TEST(HostileInput, ATwoGibibyteLineIsHeldOnceAndAnswered) {
  const char* asked = std::getenv("QUORVANE_E2E_HUGE_LINE");
  if (asked == nullptr || std::string_view(asked) != "1") {
    GTEST_SKIP() << "set QUORVANE_E2E_HUGE_LINE=1 to run it (2 GiB of disk and memory)";
  }
  if (target().windows) GTEST_SKIP() << "the resident size would be Wine's";
  constexpr std::size_t kLength = std::size_t{2} << 30;
  const std::string path = temporary_path("quorvane-huge-");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const std::string piece(1 << 20, 'n');
  for (std::size_t written = 0; written < kLength; written += piece.size()) {
    std::fwrite(piece.data(), 1, piece.size(), file);
  }
  std::fputs("\nn\nn\nn\nn\nn\n", file);
  std::fclose(file);
  const Result run = run_quorvane({.input_kind = Input::File,
                                   .output_kind = Output::DevNull,
                                   .input_file = path,
                                   .timeout = std::chrono::seconds(600)});
  ::unlink(path.c_str());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.error_output, "");
  const double peak = static_cast<double>(run.peak_resident_kib) * 1024.0;
  std::cout << "a 2 GiB line: " << run.elapsed.count() << " s, peak resident " << peak / (1 << 20)
            << " MiB\n";
  EXPECT_LE(peak, 1.1 * static_cast<double>(kLength));
}

}  // namespace
}  // namespace quorvane::e2e
