// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The sessions in tests/data/transcripts, piped through the real binary. The
// browser tests (tests/web) type the same sessions into the page and expect
// the same bytes, so these files are where the two meet.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace quorvane::e2e {
namespace {

const std::filesystem::path kTranscripts = QUORVANE_TRANSCRIPTS;

std::string contents(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  EXPECT_TRUE(stream) << file;
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// One transcript per name: <name>.in is standard input, <name>.out and
// <name>.err the two outputs, <name>.status the exit status.
std::vector<std::string> transcript_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kTranscripts)) {
    if (entry.path().extension() == ".in") {
      names.push_back(entry.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Transcript : public ::testing::TestWithParam<std::string> {};

TEST_P(Transcript, PipedThroughTheBinaryGivesTheseBytes) {
  const std::filesystem::path base = kTranscripts / GetParam();
  const Result run = run_quorvane({.input = contents(base.string() + ".in")});
  EXPECT_EQ(run.output, contents(base.string() + ".out"));
  EXPECT_EQ(run.error_output, contents(base.string() + ".err"));
  EXPECT_EQ(run.exit_status, std::stoi(contents(base.string() + ".status")));
}

INSTANTIATE_TEST_SUITE_P(Sessions, Transcript, ::testing::ValuesIn(transcript_names()),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
}  // namespace quorvane::e2e
