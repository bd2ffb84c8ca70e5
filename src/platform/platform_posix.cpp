// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The platform seam on POSIX systems. It keeps to POSIX, with two
// exceptions that are each behind a test: the stack backtrace, where the C
// library has backtrace() (QUORVANE_HAVE_BACKTRACE, from CMake's check),
// and the allocator's tuning, where the C library is glibc.

#include <poll.h>
#include <unistd.h>
// After a C library header, which says whether the library is glibc.
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if QUORVANE_HAVE_BACKTRACE
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/posix_calls.h"
#include "platform/process_calls.h"
#include "platform/whole_transfer.h"
#include "text/decimal_digits.h"
#include "text/hexadecimal_digits.h"

namespace quorvane::platform {

#if QUORVANE_PLATFORM_CALL_TABLES
PosixCalls& posix_calls() {
  static PosixCalls calls{::read, ::write, ::poll, ::nanosleep};
  return calls;
}
#endif

namespace {

// The system calls: through the table that tests fill in the scripted
// build, straight to the C library in the one that ships.
#if QUORVANE_PLATFORM_CALL_TABLES
ssize_t system_read(int descriptor, void* bytes, std::size_t count) {
  return posix_calls().read(descriptor, bytes, count);
}
ssize_t system_write(int descriptor, const void* bytes, std::size_t count) {
  return posix_calls().write(descriptor, bytes, count);
}
int system_poll(pollfd* watched, nfds_t count, int timeout) {
  return posix_calls().poll(watched, count, timeout);
}
int system_nanosleep(const timespec* duration, timespec* remaining) {
  return posix_calls().nanosleep(duration, remaining);
}
#else
ssize_t system_read(int descriptor, void* bytes, std::size_t count) {
  return ::read(descriptor, bytes, count);
}
ssize_t system_write(int descriptor, const void* bytes, std::size_t count) {
  return ::write(descriptor, bytes, count);
}
int system_poll(pollfd* watched, nfds_t count, int timeout) {
  return ::poll(watched, count, timeout);
}
int system_nanosleep(const timespec* duration, timespec* remaining) {
  return ::nanosleep(duration, remaining);
}
#endif

// A closed pipe must come back as EPIPE from write, for the failure report,
// rather than as a signal that ends the process without a word.
void ignore_broken_pipe_signal() {
  static const bool ignored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  static_cast<void>(ignored);
}

// A reply line grows by realloc, which moves a block the C library has
// mapped on its own by remapping it, and any other block by copying it,
// old and new held at once. glibc maps blocks from 128 KiB up, but once a
// mapped block is freed it raises that threshold to the freed size (up to
// 32 MiB), so a second long line would then grow by copies. Setting the
// threshold fixes it where it starts, and keeps it there.
void map_large_blocks_alone() {
#if defined(__GLIBC__)
  static const bool fixed = [] {
    constexpr int kMappedFrom = 128 * 1024;
    return ::mallopt(M_MMAP_THRESHOLD, kMappedFrom) == 1;
  }();
  static_cast<void>(fixed);
#endif
}

bool is_would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Makes a system call again for as long as a signal interrupts it (it
// fails with EINTR), and gives what the last one returned. Every call this
// file makes goes through here: a signal that the program does not handle
// changes nothing.
template <typename Call>
auto again_while_interrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) {
      return result;
    }
  }
}

// A descriptor that was left non-blocking by whoever started us says EAGAIN
// instead of waiting; wait here until it is ready. Returns 0 or the errno of
// a failed wait.
int wait_until_ready(int descriptor, short events) {
  pollfd watched{descriptor, events, 0};
  if (again_while_interrupted([&] { return system_poll(&watched, 1, -1); }) < 0) {
    return errno;
  }
  return 0;
}

// Makes one read or write until it is told neither to wait (then it waits
// for `ready_for` first) nor that it was interrupted. A closed descriptor
// gives `closed`.
template <typename Step>
Transfer keep_trying(int descriptor, short ready_for, Transfer closed, Step step) {
  for (;;) {
    const ssize_t count = again_while_interrupted(step);
    if (count >= 0) {
      return {static_cast<std::size_t>(count), std::nullopt};
    }
    const int error = errno;
    if (error == EBADF) {
      return closed;
    }
    if (!is_would_block(error)) {
      return {0, ConsoleError::os(error)};
    }
    if (const int wait_error = wait_until_ready(descriptor, ready_for); wait_error != 0) {
      return {0, ConsoleError::os(wait_error)};
    }
  }
}

}  // namespace

// A closed standard input is the end of input.
Transfer read_standard_input(std::span<char> block) {
  map_large_blocks_alone();
  return keep_trying(STDIN_FILENO, POLLIN, Transfer{},
                     [&] { return system_read(STDIN_FILENO, block.data(), block.size()); });
}

// A closed standard output drops the text as if it had been shown.
Transfer write_standard_output(std::span<const char> bytes) {
  ignore_broken_pipe_signal();
  return keep_trying(STDOUT_FILENO, POLLOUT, Transfer{bytes.size(), std::nullopt},
                     [&] { return system_write(STDOUT_FILENO, bytes.data(), bytes.size()); });
}

// A closed standard error fails: there is nowhere left to say anything.
Transfer write_standard_error(std::span<const char> bytes) {
  ignore_broken_pipe_signal();
  return keep_trying(STDERR_FILENO, POLLOUT, Transfer{0, ConsoleError::os(EBADF)},
                     [&] { return system_write(STDERR_FILENO, bytes.data(), bytes.size()); });
}

// One line per frame, innermost first: the function's demangled name and the
// offset into it. Only the names in the executable's dynamic symbol table can
// be found (its own functions, not those private to one file, and the C
// library's); a frame without a name shows its module and offset instead.
#if QUORVANE_HAVE_BACKTRACE
void write_backtrace() {
  constexpr int kMostFrames = 64;
  std::array<void*, kMostFrames> frames{};
  const int depth = ::backtrace(frames.data(), kMostFrames);
  StandardErrorPieces error_output;
  error_output.write(kBacktraceHeading);
  for (int index = 0; index < depth && error_output.open(); ++index) {
    void* const frame = frames[static_cast<std::size_t>(index)];
    std::array<char, 20> number{};  // an index, or an offset in hexadecimal
    char* const number_end = number.data() + number.size();
    const auto write_number = [number_end, &error_output](std::uintptr_t value, bool hexadecimal) {
      const char* const first = hexadecimal ? write_hexadecimal_digits_before(number_end, value)
                                            : write_digits_before(number_end, value);
      error_output.write({first, static_cast<std::size_t>(number_end - first)});
    };
    error_output.write("  ");
    write_number(static_cast<std::uintptr_t>(index), false);
    error_output.write(": ");
    Dl_info symbol{};
    const auto address = reinterpret_cast<std::uintptr_t>(frame);
    if (::dladdr(frame, &symbol) != 0 && symbol.dli_sname != nullptr) {
      // The demangler allocates its result with malloc, and no fixed buffer
      // can stand in (it may reallocate one that is too small). That is
      // acceptable here: the failure report has been written in full
      // before the backtrace starts, the process ends right after it, and a
      // failed allocation only leaves the mangled name, which is printed
      // instead.
      int status = 0;
      char* const demangled = abi::__cxa_demangle(symbol.dli_sname, nullptr, nullptr, &status);
      error_output.write(status == 0 && demangled != nullptr ? demangled : symbol.dli_sname);
      std::free(demangled);
      error_output.write("+0x");
      write_number(address - reinterpret_cast<std::uintptr_t>(symbol.dli_saddr), true);
    } else if (symbol.dli_fname != nullptr) {
      error_output.write(symbol.dli_fname);
      error_output.write("+0x");
      write_number(address - reinterpret_cast<std::uintptr_t>(symbol.dli_fbase), true);
    } else {
      error_output.write("0x");
      write_number(address, true);
    }
    error_output.write("\n");
  }
}
#else
// Where the C library cannot walk the stack, the report says so in place of
// the trace.
void write_backtrace() {
  // The heading's words and why no frames follow, as one piece.
  static constexpr std::string_view kHeadingWords =
      kBacktraceHeading.substr(0, kBacktraceHeading.size() - 1);
  static constexpr std::string_view kWhyNone = " not available on this system\n";
  static constexpr auto kNoBacktrace = [] {
    std::array<char, kHeadingWords.size() + kWhyNone.size()> line{};
    std::copy(kHeadingWords.begin(), kHeadingWords.end(), line.begin());
    std::copy(kWhyNone.begin(), kWhyNone.end(), line.begin() + kHeadingWords.size());
    return line;
  }();
  StandardErrorPieces error_output;
  error_output.write({kNoBacktrace.data(), kNoBacktrace.size()});
}
#endif

// An interrupted sleep says what was left of it, and goes on for that.
void pause_for_seconds(int seconds) {
  timespec remaining{seconds, 0};
  static_cast<void>(
      again_while_interrupted([&] { return system_nanosleep(&remaining, &remaining); }));
}

namespace {

// strerror_r comes in two forms. The GNU one (glibc with _GNU_SOURCE, which
// g++ defines) returns the text, which may be a static one of its own
// rather than the buffer; the POSIX one (musl, macOS, the BSDs) fills the
// buffer and returns 0, or an error number for a code it does not know.
// The return type tells them apart.
[[maybe_unused]] const char* error_text_found(const char* found, const char* /*room*/) {
  return found;
}
[[maybe_unused]] const char* error_text_found(int failed, const char* room) {
  return failed == 0 ? room : nullptr;
}

}  // namespace

SystemText system_error_text(std::int32_t code) {
  // The program never changes its locale, so these are the C library's own
  // ASCII texts.
  SystemText text;
  const auto room = text.room();
  const char* const found =
      error_text_found(::strerror_r(code, room.data(), room.size()), room.data());
  if (found == room.data()) {
    text.grow(std::strlen(found));
  } else if (found != nullptr) {
    text.append(found);
  } else {
    // glibc's own words for a code without a text.
    std::array<char, 11> digits{};  // "-2147483648"
    char* const end = digits.data() + digits.size();
    const char* const first = write_integer_before(end, code);
    text.append("Unknown error ");
    text.append({first, static_cast<std::size_t>(end - first)});
  }
  return text;
}

ErrorCategory category_of(std::int32_t code) {
  switch (code) {
    case ENOENT: return ErrorCategory::NotFound;
    case EACCES:
    case EPERM: return ErrorCategory::PermissionDenied;
    case ECONNREFUSED: return ErrorCategory::ConnectionRefused;
    case ECONNRESET: return ErrorCategory::ConnectionReset;
    case EHOSTUNREACH: return ErrorCategory::HostUnreachable;
    case ENETUNREACH: return ErrorCategory::NetworkUnreachable;
    case ECONNABORTED: return ErrorCategory::ConnectionAborted;
    case ENOTCONN: return ErrorCategory::NotConnected;
    case EADDRINUSE: return ErrorCategory::AddrInUse;
    case EADDRNOTAVAIL: return ErrorCategory::AddrNotAvailable;
    case ENETDOWN: return ErrorCategory::NetworkDown;
    case EPIPE: return ErrorCategory::BrokenPipe;
    case EEXIST: return ErrorCategory::AlreadyExists;
    case EAGAIN: return ErrorCategory::WouldBlock;
    case ENOTDIR: return ErrorCategory::NotADirectory;
    case EISDIR: return ErrorCategory::IsADirectory;
    case ENOTEMPTY: return ErrorCategory::DirectoryNotEmpty;
    case EROFS: return ErrorCategory::ReadOnlyFilesystem;
    case ELOOP: return ErrorCategory::FilesystemLoop;
    case ESTALE: return ErrorCategory::StaleNetworkFileHandle;
    case EINVAL: return ErrorCategory::InvalidInput;
    case ETIMEDOUT: return ErrorCategory::TimedOut;
    case ENOSPC: return ErrorCategory::StorageFull;
    case ESPIPE: return ErrorCategory::NotSeekable;
    case EDQUOT: return ErrorCategory::FilesystemQuotaExceeded;
    case EFBIG: return ErrorCategory::FileTooLarge;
    case EBUSY: return ErrorCategory::ResourceBusy;
    case ETXTBSY: return ErrorCategory::ExecutableFileBusy;
    case EDEADLK: return ErrorCategory::Deadlock;
    case EXDEV: return ErrorCategory::CrossesDevices;
    case EMLINK: return ErrorCategory::TooManyLinks;
    case ENAMETOOLONG: return ErrorCategory::InvalidFilename;
    case E2BIG: return ErrorCategory::ArgumentListTooLong;
    case EINTR: return ErrorCategory::Interrupted;
    case ENOSYS:
    case EOPNOTSUPP: return ErrorCategory::Unsupported;
    case ENOMEM: return ErrorCategory::OutOfMemory;
    default: return ErrorCategory::Uncategorized;
  }
}

void exit_process(int status) {
#if QUORVANE_PLATFORM_CALL_TABLES
  process_calls().exit(status);
#endif
  std::exit(status);
}

void fail_fast() {
#if QUORVANE_PLATFORM_CALL_TABLES
  process_calls().fail_fast();
#endif
  std::abort();
}

}  // namespace quorvane::platform
