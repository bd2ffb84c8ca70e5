// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The platform files' tables of system calls and of the process's ends are
// the process's own: a test that puts its scripted calls in them keeps one
// of these for as long as it runs, and the tables are as they were when it
// is done, whatever the test did to them.

#include <tuple>

namespace quorvane::testing {

template <typename... Table>
class SavedCallTables {
 public:
  explicit SavedCallTables(Table&... tables) : tables_(tables...), saved_(tables...) {}
  ~SavedCallTables() { tables_ = saved_; }

  SavedCallTables(const SavedCallTables&) = delete;
  SavedCallTables& operator=(const SavedCallTables&) = delete;

 private:
  std::tuple<Table&...> tables_;
  std::tuple<Table...> saved_;
};

}  // namespace quorvane::testing
