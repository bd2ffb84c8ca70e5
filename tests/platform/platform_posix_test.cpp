// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The POSIX platform file in-process, with its system calls replaced by a
// script: interrupted and non-blocking calls, short writes, full disks and
// closed descriptors on each stream, and the pause.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_calls.h"
#include "platform/process_calls.h"
#include "platform/whole_transfer.h"
#include "support/saved_call_tables.h"
#include "support/scripted_posix.h"

namespace quorvane::platform {
namespace {

using testing::PosixCall;
using testing::PosixCallMade;
using testing::PosixStep;
using testing::scripted_posix;

PosixStep fails(int error) { return PosixStep::fails_once(error); }

// Each test scripts the reads and writes it makes, in the order it makes
// them, and what each pause has left when it is interrupted.
struct Script {
  std::deque<PosixStep> steps;
  std::deque<timespec> interrupted_with;
};

Script& script() {
  static Script current;
  return current;
}

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

PosixStep scripted_step(const PosixCallMade& call) {
  if (call.call == PosixCall::Poll) return {};
  if (call.call == PosixCall::Sleep) {
    if (script().interrupted_with.empty()) return {};
    const std::int64_t left = nanoseconds(script().interrupted_with.front());
    script().interrupted_with.pop_front();
    return PosixStep::interrupted_after(call.asked - left);
  }
  EXPECT_FALSE(script().steps.empty()) << "a call the test did not script";
  if (script().steps.empty()) return PosixStep::at_most(0);
  const PosixStep step = script().steps.front();
  script().steps.pop_front();
  return step;
}

std::vector<std::pair<int, short>> polled() {
  std::vector<std::pair<int, short>> waits;
  for (const PosixCallMade& call : scripted_posix().calls) {
    if (call.call == PosixCall::Poll) waits.emplace_back(call.descriptor, call.events);
  }
  return waits;
}

// The length of each pause asked for.
std::vector<std::int64_t> slept() {
  std::vector<std::int64_t> pauses;
  for (const PosixCallMade& call : scripted_posix().calls) {
    if (call.call == PosixCall::Sleep) pauses.push_back(call.asked);
  }
  return pauses;
}

class PosixPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    script() = Script{};
    // Enough input for every read a test makes.
    testing::start_scripted_posix(std::string(64, 'r'), false, scripted_step);
  }
  void TearDown() override {
    EXPECT_TRUE(script().steps.empty()) << "scripted calls that were never made";
  }

  static Transfer read(std::size_t size) {
    std::vector<char> block(size);
    return read_standard_input(block);
  }
  static Transfer write(std::string_view bytes) {
    return write_standard_output(std::span{bytes.data(), bytes.size()});
  }
  // Standard error as the failure report writes it: whole, its short
  // writes continued above this file, or not at all.
  static bool write_error(std::string_view text) {
    StandardErrorPieces error_output;
    error_output.write(text);
    return error_output.open();
  }

 private:
  testing::SavedCallTables<PosixCalls, ProcessCalls> saved_{posix_calls(), process_calls()};
};

TEST_F(PosixPlatform, InterruptedCallsAreMadeAgainOnEveryStream) {
  script().steps = {fails(EINTR),          PosixStep::at_most(4), fails(EINTR),
                    PosixStep::at_most(5), fails(EINTR),          PosixStep::at_most(6)};
  EXPECT_EQ(read(4).count, 4U);
  EXPECT_EQ(write("hello").count, 5U);
  EXPECT_TRUE(write_error("failed"));
  EXPECT_EQ(scripted_posix().read_from(), (std::vector<int>{0, 0}));
  EXPECT_EQ(scripted_posix().written(),
            (std::vector<std::pair<int, std::string>>{{1, "hello"}, {2, "failed"}}));
  EXPECT_TRUE(polled().empty());
}

// Whoever started the program may have left a descriptor non-blocking: the
// call waits until the descriptor is ready and is made again.
TEST_F(PosixPlatform, NonBlockingDescriptorsAreWaitedForOnEveryStream) {
  script().steps = {fails(EAGAIN),         PosixStep::at_most(2), fails(EAGAIN),
                    PosixStep::at_most(3), fails(EWOULDBLOCK),    PosixStep::at_most(4)};
  EXPECT_EQ(read(2), (Transfer{2, std::nullopt}));
  EXPECT_EQ(write("out").count, 3U);
  EXPECT_TRUE(write_error("err!"));
  EXPECT_EQ(polled(),
            (std::vector<std::pair<int, short>>{{0, POLLIN}, {1, POLLOUT}, {2, POLLOUT}}));
  EXPECT_EQ(scripted_posix().written(),
            (std::vector<std::pair<int, std::string>>{{1, "out"}, {2, "err!"}}));
}

// A short write reports what it passed; the next write meets the full disk
// and reports it, having passed nothing.
TEST_F(PosixPlatform, ShortWriteThenNoSpaceLeft) {
  script().steps = {PosixStep::at_most(3), fails(ENOSPC)};
  EXPECT_EQ(write("abcdef"), (Transfer{3, std::nullopt}));
  EXPECT_EQ(write("def"), (Transfer{0, ConsoleError::os(ENOSPC)}));
  EXPECT_EQ(scripted_posix().written(), (std::vector<std::pair<int, std::string>>{{1, "abc"}}));
}

// Standard error goes on after a short write and gives up quietly on a
// failure: there is nowhere left to report it.
TEST_F(PosixPlatform, StandardErrorContinuesShortWritesAndStopsAtAFailure) {
  script().steps = {PosixStep::at_most(3), PosixStep::at_most(2), fails(ENOSPC)};
  EXPECT_FALSE(write_error("abcdefgh"));
  EXPECT_EQ(scripted_posix().written(),
            (std::vector<std::pair<int, std::string>>{{2, "abc"}, {2, "de"}}));
}

// A closed descriptor: standard input has ended, standard output takes the
// text as shown, standard error gives up.
TEST_F(PosixPlatform, ClosedDescriptorOnEachStream) {
  script().steps = {fails(EBADF), fails(EBADF), fails(EBADF)};
  EXPECT_EQ(read(8), (Transfer{0, std::nullopt}));
  EXPECT_EQ(write("dropped"), (Transfer{7, std::nullopt}));
  EXPECT_FALSE(write_error("lost"));
  EXPECT_TRUE(scripted_posix().written().empty());
}

TEST_F(PosixPlatform, OtherFailuresAreHandedUp) {
  script().steps = {fails(EISDIR), fails(EPIPE)};
  EXPECT_EQ(read(8), (Transfer{0, ConsoleError::os(EISDIR)}));
  EXPECT_EQ(write("x"), (Transfer{0, ConsoleError::os(EPIPE)}));
}

// A signal that interrupts the pause does not shorten it: the sleep goes
// on for what was left.
TEST_F(PosixPlatform, AnInterruptedPauseStillLastsItsWholeTime) {
  script().interrupted_with = {{3, 250'000'000}, {1, 0}};
  pause_for_seconds(5);
  EXPECT_EQ(slept(), (std::vector<std::int64_t>{5'000'000'000, 3'250'000'000, 1'000'000'000}));
}

TEST(PosixSystemText, IsTheCLibrarysOwnText) {
  EXPECT_EQ(system_error_text(EPIPE).view(), "Broken pipe");
  EXPECT_EQ(system_error_text(EISDIR).view(), "Is a directory");
  EXPECT_EQ(system_error_text(ENOSPC).view(), "No space left on device");
  EXPECT_EQ(system_error_text(-7).view(), "Unknown error -7");
}

// The kind a failure report prints for a system error code: the POSIX
// file's classification, by the name the report shows.
TEST(PosixCategory, OfCommonCodesIsPrintedByItsName) {
  const std::pair<int, std::string_view> cases[] = {
      {ENOENT, "NotFound"},
      {EACCES, "PermissionDenied"},
      {EPERM, "PermissionDenied"},
      {EPIPE, "BrokenPipe"},
      {ENOSPC, "StorageFull"},
      {EISDIR, "IsADirectory"},
      {ENOTDIR, "NotADirectory"},
      {EINTR, "Interrupted"},
      {EAGAIN, "WouldBlock"},
      {EINVAL, "InvalidInput"},
      {ENOMEM, "OutOfMemory"},
      {EIO, "Uncategorized"},
      {ETIMEDOUT, "TimedOut"},
      {EROFS, "ReadOnlyFilesystem"},
      {ESTALE, "StaleNetworkFileHandle"},
      {EDQUOT, "FilesystemQuotaExceeded"},
      {ENOSYS, "Unsupported"},
      {E2BIG, "ArgumentListTooLong"},
  };
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(category_name(category_of(code)), name) << code;
  }
}

}  // namespace
}  // namespace quorvane::platform
