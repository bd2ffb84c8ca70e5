// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The program under memory pressure. With its data segment (the heap and
// every private mapping) limited tighter and tighter, each run that starts
// at all must end either with the exact failure report and status 101 or
// with the one memory line and SIGABRT; nothing else may come out at any
// limit. A report built on the heap, or an out-of-memory path that throws,
// fails here: neither can be had once memory has run out.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "answers/reply_failures.h"
#include "e2e/run_binary.h"
#include "support/failure_report.h"

namespace quorvane::e2e {
namespace {

using namespace quorvane::testing;

// From below what the loader needs to start the program at all up to where
// a long reply fits, in steps finer than any of the program's own needs.
constexpr long kKiB = 1024;
constexpr long kTightestLimit = 64 * kKiB;
constexpr long kLoosestLimit = 640 * kKiB;
constexpr long kLimitStep = 8 * kKiB;

// The status the loader (or a failed exec) ends with when the program
// cannot be started; the program itself never ends with it.
constexpr int kDidNotStart = 127;

// A reply line grows by doubling from its first piece. Read from a file,
// the pieces of a long line are whole 12288-byte blocks, so every size it
// asks for is 12288 x 2^k.
bool is_doubled_block(unsigned long long size) {
  constexpr unsigned long long kBlock = 12288;
  if (size < kBlock || size % kBlock != 0) return false;
  const unsigned long long blocks = size / kBlock;
  return (blocks & (blocks - 1)) == 0;
}

struct Starved {
  std::string name;
  Options options;
  // Empty where the text is the program's own choice (the output check's
  // site); it is then taken from a run without a limit.
  std::string report;
  // The sizes the memory line may name; none where nothing is allocated
  // before the failure.
  bool (*may_run_out_at)(unsigned long long size) = nullptr;
};

std::vector<Starved> starved_runs() {
  const std::string long_name(128 * kKiB, 'n');
  return {
      {"IllFormedName",
       {.input = "x\xFF\n", .input_kind = Input::File},
       // A short line is held in place: nothing is allocated before the report.
       failure_report(kReadFailures.name, error_record("InvalidData", kNotUtf8))},
      {"WholeAssessmentThenIllFormed",
       {.input = "Tester\ny\n3\nn\nn\ny\n2\n\xFF\n", .input_kind = Input::File},
       failure_report(kReadFailures.repeat, error_record("InvalidData", kNotUtf8))},
      {"DirectoryAsInput",
       {.input_kind = Input::Directory},
       failure_report(kReadFailures.name,
                      "Os { code: 21, kind: IsADirectory, message: \"Is a directory\" }")},
      {"OutputOnDevFull",
       {.input = "Tester\n", .input_kind = Input::File, .output_kind = Output::DevFull},
       ""},
      {"LongNameThenEndOfInput",
       {.input = long_name + "\n", .input_kind = Input::File, .output_kind = Output::File},
       failure_report(kReadFailures.device, error_record("UnexpectedEof", kEndedEarly)),
       is_doubled_block},
  };
}

const std::string kFullDiskReport = print_failure_report("No space left on device (os error 28)");
const std::regex kMemoryLine("memory allocation of ([0-9]+) bytes failed\n");

TEST(MemoryStarvation, EveryLimitGivesTheReportOrTheMemoryLine) {
#if defined(QUORVANE_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer maps its shadow memory and its own heap before main, far "
                  "beyond these limits, so the program would never start";
#endif
  if (target().windows) {
    GTEST_SKIP() << "the limit would bind Wine's loader and heap, not the program's";
  }
  if (target().emulated) GTEST_SKIP() << "the limit would bind qemu-user's own memory too";
  for (Starved& starved : starved_runs()) {
    SCOPED_TRACE(starved.name);
    const Result free_run = run_quorvane(starved.options);
    ASSERT_EQ(free_run.exit_status, 101) << free_run.error_output;
    if (starved.report.empty()) {
      ASSERT_EQ(free_run.error_output, kFullDiskReport);
      starved.report = free_run.error_output;
    }
    ASSERT_EQ(free_run.error_output, starved.report);

    std::optional<long> lowest_start;
    int reports = 0;
    int memory_lines = 0;
    std::string outcomes;  // one letter a limit, for the log: - not started, R report, M memory
    for (long limit = kTightestLimit; limit <= kLoosestLimit; limit += kLimitStep) {
      SCOPED_TRACE("data segment limit " + std::to_string(limit / kKiB) + " KiB");
      Options options = starved.options;
      options.data_segment_limit = limit;
      const Result run = run_quorvane(options);
      if (run.exit_status == kDidNotStart && !lowest_start) {
        outcomes += '-';
        continue;  // too tight for the loader, which said so itself
      }
      EXPECT_NE(run.exit_status, kDidNotStart) << "started under a tighter limit, not here";
      if (!lowest_start) lowest_start = limit;
      std::smatch memory;
      if (run.exit_status == 101 && run.error_output == starved.report) {
        ++reports;
        outcomes += 'R';
      } else if (run.signal == SIGABRT && std::regex_match(run.error_output, memory, kMemoryLine) &&
                 starved.may_run_out_at != nullptr &&
                 starved.may_run_out_at(std::stoull(memory[1].str()))) {
        ++memory_lines;
        outcomes += 'M';
      } else {
        outcomes += '?';
        ADD_FAILURE() << "status " << run.exit_status.value_or(-1) << ", signal "
                      << run.signal.value_or(0) << ", standard error:\n"
                      << run.error_output;
      }
    }
    std::cout << starved.name << ", " << kTightestLimit / kKiB << " to " << kLoosestLimit / kKiB
              << " KiB by " << kLimitStep / kKiB << ": " << outcomes << "\n";
    // Had the program started at the tightest limit, tighter ones where it
    // would also start went untried.
    ASSERT_TRUE(lowest_start) << "never started, even at " << kLoosestLimit / kKiB << " KiB";
    EXPECT_GT(*lowest_start, kTightestLimit) << "started at the tightest limit: begin lower";
    EXPECT_GT(reports, 0) << "the report was never reached";
    if (starved.may_run_out_at == is_doubled_block) {
      EXPECT_GT(memory_lines, 0) << "the long name always fitted: the memory line went untried";
    }
  }
}

// A long name is held once: the peak resident size stays within a tenth of
// the longest name beyond it, plus the program's own few MiB. A growth that
// copies holds the old block and the new one at once just past each
// doubling, and a second long line must not grow by copies either.
struct LongNames {
  std::string name;
  std::vector<std::size_t> lengths;
};

// Writes a session of these names, each followed by the answers that end
// its assessment and a yes to the next, in pieces, so that the test never
// holds it whole while it starts the program: a child's peak counts the
// memory it ran in before its exec, and posix_spawn's child runs in the
// test's. Input then ends at the next name.
std::string write_session_file(const std::vector<std::size_t>& lengths) {
  const char* directory = std::getenv("TMPDIR");
  std::string path = std::string(directory ? directory : "/tmp") + "/quorvane-long-XXXXXX";
  const int descriptor = ::mkstemp(path.data());
  if (descriptor >= 0) ::close(descriptor);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const std::string piece(1 << 20, 'n');
  for (const std::size_t length : lengths) {
    for (std::size_t written = 0; written < length; written += piece.size()) {
      std::fwrite(piece.data(), 1, std::min(piece.size(), length - written), file);
    }
    std::fputs("\nn\nn\nn\nn\ny\n", file);
  }
  std::fclose(file);
  return path;
}

TEST(LongLine, IsHeldOnce) {
#if defined(QUORVANE_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine are resident too";
#endif
  if (target().windows) GTEST_SKIP() << "the resident size would be Wine's";
  if (target().emulated) GTEST_SKIP() << "the resident size would be qemu-user's";
  constexpr double kMiB = 1024.0 * 1024.0;
  const LongNames cases[] = {
      {"JustPastADoubling", {12288U * 1024U + 1U}},
      {"RoundSize", {10'000'000}},
      {"TwoInOneSession", {20'000'000, 30'000'000}},
  };
  for (const auto& [name, lengths] : cases) {
    SCOPED_TRACE(name);
    const std::string path = write_session_file(lengths);
    const Result run = run_quorvane(
        {.input_kind = Input::File, .output_kind = Output::DevNull, .input_file = path});
    ::unlink(path.c_str());
    EXPECT_EQ(run.exit_status, 101) << "input ends at the next name";
    const double longest = static_cast<double>(*std::max_element(lengths.begin(), lengths.end()));
    const double peak = static_cast<double>(run.peak_resident_kib) * 1024.0;
    std::cout << name << ": longest name " << longest / kMiB << " MiB, peak resident "
              << peak / kMiB << " MiB\n";
    EXPECT_LE(peak, 1.1 * longest + 4 * kMiB);
  }
}

}  // namespace
}  // namespace quorvane::e2e
