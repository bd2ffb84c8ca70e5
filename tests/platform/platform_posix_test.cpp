// SPDX-License-Identifier: MIT

// The POSIX platform file in-process, with its system calls replaced by a
// script: interrupted and non-blocking calls, short writes, full disks and
// closed descriptors on each stream, and the pause.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_calls.h"

namespace quorvane::platform {
namespace {

// What one scripted read or write does: move up to `count` bytes, or fail
// with `error`.
struct Step {
  ssize_t count = 0;
  int error = 0;
};

Step fails(int error) { return {-1, error}; }

struct Script {
  std::deque<Step> steps;  // for reads and writes, in the order they are made
  std::vector<std::pair<int, std::string>> written;  // descriptor, bytes accepted
  std::vector<int> read_from;
  std::vector<std::pair<int, short>> polled;  // descriptor, events waited for
  std::vector<timespec> slept;
  std::deque<timespec> interrupted_with;  // what a pause has left when interrupted
};

Script& script() {
  static Script current;
  return current;
}

ssize_t take(std::size_t count, auto&& move) {
  EXPECT_FALSE(script().steps.empty()) << "a call the test did not script";
  if (script().steps.empty()) return 0;
  const Step step = script().steps.front();
  script().steps.pop_front();
  if (step.count < 0) {
    errno = step.error;
    return -1;
  }
  const auto moved = std::min(static_cast<std::size_t>(step.count), count);
  move(moved);
  return static_cast<ssize_t>(moved);
}

ssize_t scripted_read(int descriptor, void* bytes, std::size_t count) {
  script().read_from.push_back(descriptor);
  return take(count, [&](std::size_t moved) { std::memset(bytes, 'r', moved); });
}

ssize_t scripted_write(int descriptor, const void* bytes, std::size_t count) {
  return take(count, [&](std::size_t moved) {
    script().written.emplace_back(descriptor, std::string(static_cast<const char*>(bytes), moved));
  });
}

int scripted_poll(pollfd* watched, nfds_t, int) {
  script().polled.emplace_back(watched->fd, watched->events);
  watched->revents = watched->events;
  return 1;
}

int scripted_nanosleep(const timespec* duration, timespec* remaining) {
  script().slept.push_back(*duration);
  if (script().interrupted_with.empty()) return 0;
  *remaining = script().interrupted_with.front();
  script().interrupted_with.pop_front();
  errno = EINTR;
  return -1;
}

class PosixPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    script() = Script{};
    saved_ = std::exchange(posix_calls(), PosixCalls{scripted_read, scripted_write, scripted_poll,
                                                     scripted_nanosleep});
  }
  void TearDown() override {
    posix_calls() = saved_;
    EXPECT_TRUE(script().steps.empty()) << "scripted calls that were never made";
  }

  static Transfer read(std::size_t size) {
    std::vector<char> block(size);
    return read_standard_input(block);
  }
  static Transfer write(std::string_view bytes) {
    return write_standard_output(std::span{bytes.data(), bytes.size()});
  }

 private:
  PosixCalls saved_{};
};

TEST_F(PosixPlatform, InterruptedCallsAreMadeAgainOnEveryStream) {
  script().steps = {fails(EINTR), {4}, fails(EINTR), {5}, fails(EINTR), {6}};
  EXPECT_EQ(read(4).count, 4U);
  EXPECT_EQ(write("hello").count, 5U);
  EXPECT_TRUE(write_standard_error("failed"));
  EXPECT_EQ(script().read_from, (std::vector<int>{0, 0}));
  EXPECT_EQ(script().written,
            (std::vector<std::pair<int, std::string>>{{1, "hello"}, {2, "failed"}}));
  EXPECT_TRUE(script().polled.empty());
}

// Whoever started the program may have left a descriptor non-blocking: the
// call waits until the descriptor is ready and is made again.
TEST_F(PosixPlatform, NonBlockingDescriptorsAreWaitedForOnEveryStream) {
  script().steps = {fails(EAGAIN), {2}, fails(EAGAIN), {3}, fails(EWOULDBLOCK), {4}};
  EXPECT_EQ(read(2), (Transfer{2, std::nullopt}));
  EXPECT_EQ(write("out").count, 3U);
  EXPECT_TRUE(write_standard_error("err!"));
  EXPECT_EQ(script().polled,
            (std::vector<std::pair<int, short>>{{0, POLLIN}, {1, POLLOUT}, {2, POLLOUT}}));
  EXPECT_EQ(script().written, (std::vector<std::pair<int, std::string>>{{1, "out"}, {2, "err!"}}));
}

// A short write reports what it passed; the next write meets the full disk
// and reports it, having passed nothing.
TEST_F(PosixPlatform, ShortWriteThenNoSpaceLeft) {
  script().steps = {{3}, fails(ENOSPC)};
  EXPECT_EQ(write("abcdef"), (Transfer{3, std::nullopt}));
  EXPECT_EQ(write("def"), (Transfer{0, ConsoleError::os(ENOSPC)}));
  EXPECT_EQ(script().written, (std::vector<std::pair<int, std::string>>{{1, "abc"}}));
}

// Standard error goes on after a short write and gives up quietly on a
// failure: there is nowhere left to report it.
TEST_F(PosixPlatform, StandardErrorContinuesShortWritesAndStopsAtAFailure) {
  script().steps = {{3}, {2}, fails(ENOSPC)};
  EXPECT_FALSE(write_standard_error("abcdefgh"));
  EXPECT_EQ(script().written, (std::vector<std::pair<int, std::string>>{{2, "abc"}, {2, "de"}}));
}

// A closed descriptor: standard input has ended, standard output takes the
// text as shown, standard error gives up.
TEST_F(PosixPlatform, ClosedDescriptorOnEachStream) {
  script().steps = {fails(EBADF), fails(EBADF), fails(EBADF)};
  EXPECT_EQ(read(8), (Transfer{0, std::nullopt}));
  EXPECT_EQ(write("dropped"), (Transfer{7, std::nullopt}));
  EXPECT_FALSE(write_standard_error("lost"));
  EXPECT_TRUE(script().written.empty());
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
  ASSERT_EQ(script().slept.size(), 3U);
  EXPECT_EQ(script().slept[0].tv_sec, 5);
  EXPECT_EQ(script().slept[0].tv_nsec, 0);
  EXPECT_EQ(script().slept[1].tv_sec, 3);
  EXPECT_EQ(script().slept[1].tv_nsec, 250'000'000);
  EXPECT_EQ(script().slept[2].tv_sec, 1);
}

TEST(PosixSystemText, IsTheCLibrarysOwnText) {
  EXPECT_EQ(system_error_text(EPIPE).view(), "Broken pipe");
  EXPECT_EQ(system_error_text(EISDIR).view(), "Is a directory");
  EXPECT_EQ(system_error_text(ENOSPC).view(), "No space left on device");
  EXPECT_EQ(system_error_text(-7).view(), "Unknown error -7");
}

TEST(PosixCategory, OfCommonCodes) {
  const std::pair<int, ErrorCategory> cases[] = {
      {ENOENT, ErrorCategory::NotFound},        {EACCES, ErrorCategory::PermissionDenied},
      {EPERM, ErrorCategory::PermissionDenied}, {EPIPE, ErrorCategory::BrokenPipe},
      {ENOSPC, ErrorCategory::StorageFull},     {EISDIR, ErrorCategory::IsADirectory},
      {ENOTDIR, ErrorCategory::NotADirectory},  {EINTR, ErrorCategory::Interrupted},
      {EAGAIN, ErrorCategory::WouldBlock},      {EINVAL, ErrorCategory::InvalidInput},
      {ENOMEM, ErrorCategory::OutOfMemory},     {EIO, ErrorCategory::Uncategorized},
      {ETIMEDOUT, ErrorCategory::TimedOut},     {EROFS, ErrorCategory::ReadOnlyFilesystem},
  };
  for (const auto& [code, category] : cases) {
    EXPECT_EQ(category_of(code), category) << code;
  }
}

}  // namespace
}  // namespace quorvane::platform
