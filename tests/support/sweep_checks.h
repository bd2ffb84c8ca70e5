// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The fault sweep of a platform file, and what it holds each faulted run
// to: the whole program in-process over the file's build with call tables, with
// one fault injected at each system call of a few reference sessions in
// turn, every fault that fits that call. What the program must do is
// worked out from the clean run of the same session:
// - a fault that the rules absorb (an interruption, a short transfer, a
//   descriptor that says wait) changes no byte on either stream, nor the
//   exit status, nor the pause's length;
// - the end of input gives what a session whose input ended there gives,
//   and a closed standard output what the clean run gave, less the text
//   that could not be shown;
// - a final fault gives what the clean run wrote before that call, then
//   the one failure report for that stream, and status 101;
// - standard output is never offered text after it failed, nor standard
//   error after it refused a write;
// - and a report whose k-th write standard error refuses is its first k-1
//   pieces: cut there, never holed.
//
// A sweep's Outcome has the run's output, error_output, status and slept
// (the pause, in the platform's own unit), its error_pieces (each write to
// standard error), offered_after_failure and error_writes_after_stop,
// whether the fault fitted the call it was put at, and for each call of the
// run its kind (`kinds`) and how much input had been delivered before it
// (`input_before`); `where` names the case.

#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <map>
#include <optional>
#include <span>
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
    EXPECT_EQ(cut.error_writes_after_stop, 0) << where << ", report write " << piece;
    first_pieces += pieces[piece];
  }
  return pieces.size();
}

// How a fault bears on the run.
enum class FaultEffect {
  Absorbed,      // changes nothing
  EndsInput,     // as if the input had ended where it was
  ClosesOutput,  // what the clean run showed before it, and the rest as the clean run
  Final,         // the clean run's output before it, then the failure report
};

template <typename Fault, typename Call>
struct SweptFault {
  Fault fault;
  Call call;
  const char* name;
  FaultEffect effect;
};

// Sweeps every fault of `Sweep::kFaults` over every call of each of
// `sweep.sessions()`, and says how many cases it ran. The sweep runs a
// session with `run(session, fault, call, refused)` (no fault: the clean
// run; `refused`: the write to standard error that is refused, counted
// among those writes), shortens one with `ended_after(session, length)`,
// gives the output a run had shown before its k-th call with
// `output_before(outcome, k)`, and the report of a final fault with
// `report(fault, before)`.
template <typename Sweep>
void sweep_one_fault_at_each_call(const Sweep& sweep, std::string_view platform_file) {
  using Outcome = decltype(sweep.run(sweep.sessions().front(), nullptr, 0, std::nullopt));
  std::size_t swept = 0;
  std::size_t reports_cut = 0;
  std::string per_session;
  for (const auto& session : sweep.sessions()) {
    const Outcome clean = sweep.run(session, nullptr, 0, std::nullopt);
    EXPECT_EQ(clean.status, 0) << session.name;
    if (clean.status != 0) continue;
    std::map<std::size_t, Outcome> ended_after;  // sessions whose input ends early, by length
    std::size_t session_cases = 0;
    for (std::size_t k = 0; k < clean.kinds.size(); ++k) {
      const std::string before = sweep.output_before(clean, k);
      for (const auto& fault : Sweep::kFaults) {
        if (fault.call != clean.kinds[k]) continue;
        const Outcome faulted = sweep.run(session, &fault, k, std::nullopt);
        if (!faulted.fault_fitted) continue;
        ++session_cases;
        const std::string where =
            std::string(session.name) + ", call " + std::to_string(k) + ", " + fault.name;
        // Nothing is offered to standard output after it failed, not even
        // the rest of the failed write at the end of the process; standard
        // error is not retried at all.
        EXPECT_EQ(faulted.offered_after_failure, std::vector<std::string>{}) << where;
        EXPECT_EQ(faulted.error_writes_after_stop, 0) << where;
        switch (fault.effect) {
          case FaultEffect::Absorbed: expect_same_run(faulted, clean, where); continue;
          case FaultEffect::EndsInput: {
            const std::size_t length = clean.input_before[k];
            auto found = ended_after.find(length);
            if (found == ended_after.end()) {
              const auto shortened = sweep.ended_after(session, length);
              found =
                  ended_after.emplace(length, sweep.run(shortened, nullptr, 0, std::nullopt)).first;
            }
            expect_same_run(faulted, found->second, where);
            continue;
          }
          case FaultEffect::ClosesOutput:
            expect_run_ends(faulted, before, clean.error_output, clean.status, clean.slept, where);
            continue;
          case FaultEffect::Final: break;
        }
        expect_run_ends(faulted, before, sweep.report(fault, before), 101, 0, where);
        reports_cut += expect_each_report_cut(
            faulted.error_pieces, before, where,
            [&](std::size_t piece) { return sweep.run(session, &fault, k, piece); });
      }
    }
    swept += session_cases;
    per_session += std::string(per_session.empty() ? "" : "; ") + session.name + ": " +
                   std::to_string(clean.kinds.size()) + " calls, " + std::to_string(session_cases) +
                   " cases";
  }
  std::cout << platform_file << ": " << swept << " cases swept, one fault at each call ("
            << per_session << "), and " << reports_cut
            << " failure reports cut at each of their writes\n";
  ::testing::Test::RecordProperty("cases_swept", static_cast<int>(swept));
}

}  // namespace quorvane::testing
