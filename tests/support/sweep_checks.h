// SPDX-License-Identifier: MIT

#pragma once

// What the fault sweeps of the platform files hold each faulted run to. A
// sweep's Outcome has the run's output, error_output, status and slept
// (the pause, in the platform's own unit); `where` names the case.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::testing {

// Both streams, the exit status and the pause are the ones given.
template <typename Outcome>
void expect_run_ends(const Outcome& run, std::string_view output, std::string_view error_output,
                     int status, decltype(Outcome::slept) slept, const std::string& where) {
  EXPECT_EQ(run.output, output) << where;
  EXPECT_EQ(run.error_output, error_output) << where;
  EXPECT_EQ(run.status, status) << where;
  EXPECT_EQ(run.slept, slept) << where;
}

// ... those of another run.
template <typename Outcome>
void expect_same_run(const Outcome& run, const Outcome& expected, const std::string& where) {
  expect_run_ends(run, expected.output, expected.error_output, expected.status, expected.slept,
                  where);
}

// A final fault's report with each of its writes to standard error refused
// in turn (`run_cut(piece)` runs the case so): the report stops at the
// refused write and nothing more is written to standard error, standard
// output holds what it held before the fault, and the status is 101.
// Returns how many cuts were run.
template <typename RunCut>
std::size_t expect_each_report_cut(const std::vector<std::string>& pieces, std::string_view before,
                                   const std::string& where, RunCut run_cut) {
  std::string first_pieces;
  for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
    const auto cut = run_cut(piece);
    EXPECT_EQ(cut.error_output, first_pieces) << where << ", report write " << piece;
    EXPECT_EQ(cut.output, before) << where << ", report write " << piece;
    EXPECT_EQ(cut.status, 101) << where << ", report write " << piece;
    EXPECT_EQ(cut.world.error_writes_after_stop, 0) << where << ", report write " << piece;
    first_pieces += pieces[piece];
  }
  return pieces.size();
}

}  // namespace quorvane::testing
