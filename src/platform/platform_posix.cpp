// SPDX-License-Identifier: MIT

// The platform seam on POSIX systems.

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/posix_calls.h"
#include "platform/process_calls.h"

namespace quorvane::platform {

#if QUORVANE_SCRIPTED_PLATFORM
PosixCalls& posix_calls() {
  static PosixCalls calls{::read, ::write, ::poll, ::nanosleep};
  return calls;
}

ProcessCalls& process_calls() {
  static ProcessCalls calls{[](int status) { std::exit(status); }, [] { std::abort(); }};
  return calls;
}
#endif

namespace {

// The system calls: through the table that tests fill in the scripted
// build, straight to the C library in the one that ships.
#if QUORVANE_SCRIPTED_PLATFORM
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

// A descriptor that was left non-blocking by whoever started us says EAGAIN
// instead of waiting; wait here until it is ready. Returns 0 or the errno of
// a failed wait.
int wait_until_ready(int descriptor, short events) {
  pollfd watched{descriptor, events, 0};
  while (system_poll(&watched, 1, -1) < 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// Makes one read or write until it is neither interrupted nor told to wait
// (then it waits for `ready_for` first). A closed descriptor gives `closed`.
template <typename Step>
Transfer keep_trying(int descriptor, short ready_for, Transfer closed, Step step) {
  for (;;) {
    const ssize_t count = step();
    if (count >= 0) {
      return {static_cast<std::size_t>(count), std::nullopt};
    }
    const int error = errno;
    if (error == EINTR) {
      continue;
    }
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

void write_standard_error(std::string_view text) {
  ignore_broken_pipe_signal();
  while (!text.empty()) {
    const ssize_t count = system_write(STDERR_FILENO, text.data(), text.size());
    if (count > 0) {
      text.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    const int error = errno;
    const bool retry =
        count < 0 && (error == EINTR ||
                      (is_would_block(error) && wait_until_ready(STDERR_FILENO, POLLOUT) == 0));
    if (!retry) {
      return;  // nowhere left to say anything
    }
  }
}

// One line per frame, innermost first: the function's demangled name and the
// offset into it. Only the names in the executable's dynamic symbol table can
// be found (its own functions, not those private to one file, and the C
// library's); a frame without a name shows its module and offset instead.
void write_backtrace() {
  constexpr int kMostFrames = 64;
  std::array<void*, kMostFrames> frames{};
  const int depth = ::backtrace(frames.data(), kMostFrames);
  write_standard_error("stack backtrace:\n");
  for (int index = 0; index < depth; ++index) {
    void* const frame = frames[static_cast<std::size_t>(index)];
    std::array<char, 48> number{};  // an index, then a hexadecimal offset
    const auto write_number = [&number](std::uintptr_t value, int base) {
      const auto written = std::to_chars(number.data(), number.data() + number.size(), value, base);
      write_standard_error(std::string_view(number.data(), written.ptr));
    };
    write_standard_error("  ");
    write_number(static_cast<std::uintptr_t>(index), 10);
    write_standard_error(": ");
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
      write_standard_error(status == 0 && demangled != nullptr ? demangled : symbol.dli_sname);
      std::free(demangled);
      write_standard_error("+0x");
      write_number(address - reinterpret_cast<std::uintptr_t>(symbol.dli_saddr), 16);
    } else if (symbol.dli_fname != nullptr) {
      write_standard_error(symbol.dli_fname);
      write_standard_error("+0x");
      write_number(address - reinterpret_cast<std::uintptr_t>(symbol.dli_fbase), 16);
    } else {
      write_standard_error("0x");
      write_number(address, 16);
    }
    write_standard_error("\n");
  }
}

void pause_for_seconds(int seconds) {
  timespec remaining{seconds, 0};
  while (system_nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

std::optional<std::string_view> environment_variable(const char* name) {
  if (const char* value = std::getenv(name)) {
    return value;
  }
  return std::nullopt;
}

SystemText system_error_text(std::int32_t code) {
  // The program never changes its locale, so these are the C library's own
  // ASCII texts. The GNU strerror_r may give its own static text instead of
  // filling the buffer.
  SystemText text;
  const auto room = text.room();
  const char* const found = ::strerror_r(code, room.data(), room.size());
  if (found == room.data()) {
    text.grow(std::strlen(found));
  } else {
    text.append(found);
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
#if QUORVANE_SCRIPTED_PLATFORM
  process_calls().exit(status);
#endif
  std::exit(status);
}

void fail_fast() {
#if QUORVANE_SCRIPTED_PLATFORM
  process_calls().fail_fast();
#endif
  std::abort();
}

}  // namespace quorvane::platform
