// SPDX-License-Identifier: MIT

// The platform seam on Windows. A console takes and gives UTF-16, converted
// here from and to the program's UTF-8; redirected handles pass bytes.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/console_read_rules.h"
#include "platform/platform.h"

namespace quorvane::platform {
namespace {

constexpr DWORD kInvalidHandle = ERROR_INVALID_HANDLE;  // 6: a standard handle that is not there
constexpr std::string_view kUnpairedSurrogate =
    "Windows stdin in console mode does not support non-UTF-16 input; encountered unpaired "
    "surrogate";
constexpr std::string_view kNotSynchronous =
    "fatal runtime error: I/O error: operation failed to complete synchronously\n";

// A standard handle, looked up afresh for every transfer: nothing when the
// process has none.
std::optional<HANDLE> standard_handle(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  return handle;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

[[noreturn]] void stop_not_synchronous() {
  write_standard_error(kNotSynchronous);
  fail_fast();
}

// The console's own read, which edits and echoes the line. A high surrogate
// at the end of one read waits here for the low one at the start of the next.
wchar_t held_high_surrogate = 0;

Transfer read_console(HANDLE console, std::span<char> block) {
  // Each UTF-16 unit becomes at most three bytes of UTF-8.
  constexpr std::size_t kMostUnits = 4096;
  std::array<wchar_t, kMostUnits> units{};
  for (;;) {
    std::size_t count = 0;
    if (held_high_surrogate != 0) {
      units[count++] = held_high_surrogate;
    }
    const auto room = static_cast<DWORD>(std::min(kMostUnits, block.size() / 3) - count);
    DWORD read = 0;
    // Ctrl+Z ends a read as Enter does, so that it can mark the end of input.
    CONSOLE_READCONSOLE_CONTROL control{sizeof(CONSOLE_READCONSOLE_CONTROL), 0,
                                        1UL << console_input::kCtrlZ, 0};
    ::SetLastError(ERROR_SUCCESS);
    if (::ReadConsoleW(console, units.data() + count, room, &read, &control) == 0) {
      const DWORD error = ::GetLastError();
      if (error == kInvalidHandle) return {};
      return {0, ConsoleError::os(static_cast<std::int32_t>(error))};
    }
    // Ctrl+C before anything was typed interrupts the read; it is made again.
    if (read == 0 && ::GetLastError() == ERROR_OPERATION_ABORTED) continue;

    const auto settled =
        console_input::settle_console_read(units.data(), count + read, held_high_surrogate);
    switch (settled.outcome) {
      case console_input::Settled::EndOfInput: return {};
      case console_input::Settled::WaitForPair: continue;
      case console_input::Settled::UnpairedSurrogate:
        return {0, ConsoleError::fixed(ErrorCategory::InvalidData, kUnpairedSurrogate)};
      case console_input::Settled::Text: break;
    }
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(settled.count),
                              block.data(), static_cast<int>(block.size()), nullptr, nullptr);
    return {static_cast<std::size_t>(bytes), std::nullopt};
  }
}

// Writes UTF-8 to a console as UTF-16, never splitting a character.
Transfer write_console(HANDLE console, std::span<const char> bytes) {
  constexpr std::size_t kMostBytes = 4096;
  std::string_view text(bytes.data(), std::min(bytes.size(), kMostBytes));
  // Cut back to the start of a character, unless nothing would be left.
  std::size_t end = text.size();
  if (end < bytes.size()) {
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    if (end == 0) end = text.size();
  }
  text = text.substr(0, end);
  std::array<wchar_t, kMostBytes> units{};
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          units.data(), static_cast<int>(units.size()));
  int written = 0;
  while (written < count) {
    DWORD step = 0;
    if (::WriteConsoleW(console, units.data() + written, static_cast<DWORD>(count - written), &step,
                        nullptr) == 0) {
      const DWORD error = ::GetLastError();
      if (error == kInvalidHandle) return {bytes.size(), std::nullopt};
      return {0, ConsoleError::os(static_cast<std::int32_t>(error))};
    }
    if (step == 0) return {0, std::nullopt};
    written += static_cast<int>(step);
  }
  return {text.size(), std::nullopt};
}

Transfer write_handle(DWORD which, std::span<const char> bytes) {
  const auto handle = standard_handle(which);
  if (!handle) {
    return {bytes.size(), std::nullopt};
  }
  if (is_console(*handle)) {
    return write_console(*handle, bytes);
  }
  DWORD written = 0;
  const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
  if (::WriteFile(*handle, bytes.data(), size, &written, nullptr) == 0) {
    const DWORD error = ::GetLastError();
    if (error == kInvalidHandle) return {bytes.size(), std::nullopt};
    if (error == ERROR_IO_PENDING) stop_not_synchronous();
    return {0, ConsoleError::os(static_cast<std::int32_t>(error))};
  }
  return {written, std::nullopt};
}

template <typename Integer>
void append_decimal(SystemText& text, Integer value) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  text.append({digits.data(), static_cast<std::size_t>(end - digits.data())});
}

}  // namespace

Transfer read_standard_input(std::span<char> block) {
  const auto handle = standard_handle(STD_INPUT_HANDLE);
  if (!handle) {
    return {};
  }
  if (is_console(*handle)) {
    return read_console(*handle, block);
  }
  DWORD read = 0;
  if (::ReadFile(*handle, block.data(), static_cast<DWORD>(block.size()), &read, nullptr) == 0) {
    const DWORD error = ::GetLastError();
    // The writer of a pipe has gone: nothing more will come.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == kInvalidHandle) return {};
    if (error == ERROR_IO_PENDING) stop_not_synchronous();
    return {0, ConsoleError::os(static_cast<std::int32_t>(error))};
  }
  return {read, std::nullopt};
}

Transfer write_standard_output(std::span<const char> bytes) {
  return write_handle(STD_OUTPUT_HANDLE, bytes);
}

void write_standard_error(std::string_view text) {
  while (!text.empty()) {
    const auto step = write_handle(STD_ERROR_HANDLE, std::span{text.data(), text.size()});
    if (step.error || step.count == 0) return;
    text.remove_prefix(std::min(step.count, text.size()));
  }
}

void write_backtrace() {
  constexpr USHORT kMostFrames = 62;
  std::array<void*, kMostFrames> frames{};
  const USHORT depth = ::RtlCaptureStackBackTrace(0, kMostFrames, frames.data(), nullptr);
  write_standard_error("stack backtrace:\n");
  for (USHORT i = 0; i < depth; ++i) {
    std::array<char, 32> line{};
    const int length = std::snprintf(line.data(), line.size(), "  %2u: %p\n", i, frames[i]);
    write_standard_error({line.data(), static_cast<std::size_t>(length)});
  }
}

void pause_for_seconds(int seconds) { ::Sleep(static_cast<DWORD>(seconds) * 1000); }

std::optional<std::string_view> environment_variable(const char* name) {
  if (const char* value = std::getenv(name)) {
    return value;
  }
  return std::nullopt;
}

SystemText system_error_text(std::int32_t code) {
  constexpr DWORD kNativeStatusBit = 0x10000000;
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD lookup = static_cast<DWORD>(code);
  HMODULE module = nullptr;
  if ((lookup & kNativeStatusBit) != 0) {
    module = ::GetModuleHandleW(L"NTDLL.DLL");
    if (module != nullptr) {
      flags |= FORMAT_MESSAGE_FROM_HMODULE;
      lookup &= ~kNativeStatusBit;
    }
  }
  std::array<wchar_t, 2048> units{};
  const DWORD count = ::FormatMessageW(flags, module, lookup, 0, units.data(),
                                       static_cast<DWORD>(units.size()), nullptr);
  SystemText text;
  if (count == 0) {
    const DWORD failure = ::GetLastError();
    text.append("OS Error ");
    append_decimal(text, code);
    text.append(" (FormatMessageW() returned error ");
    append_decimal(text, failure);
    text.append(")");
    return text;
  }
  const auto room = text.room();
  const int size =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units.data(), static_cast<int>(count),
                            room.data(), static_cast<int>(room.size()), nullptr, nullptr);
  if (size <= 0) {
    text.append("OS Error ");
    append_decimal(text, code);
    text.append(" (FormatMessageW() returned invalid UTF-16)");
    return text;
  }
  text.grow(static_cast<std::size_t>(size));
  return text;
}

ErrorCategory category_of(std::int32_t code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ErrorCategory::NotFound;
    case ERROR_ACCESS_DENIED:
    case WSAEACCES: return ErrorCategory::PermissionDenied;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ErrorCategory::OutOfMemory;
    case ERROR_INVALID_PARAMETER:
    case WSAEINVAL: return ErrorCategory::InvalidInput;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return ErrorCategory::BrokenPipe;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return ErrorCategory::StorageFull;
    case ERROR_SEM_TIMEOUT:
    case WAIT_TIMEOUT:
    case ERROR_OPERATION_ABORTED:
    case ERROR_TIMEOUT:
    case WSAETIMEDOUT: return ErrorCategory::TimedOut;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return ErrorCategory::AlreadyExists;
    case ERROR_DIRECTORY: return ErrorCategory::NotADirectory;
    case ERROR_DIR_NOT_EMPTY: return ErrorCategory::DirectoryNotEmpty;
    case ERROR_WRITE_PROTECT: return ErrorCategory::ReadOnlyFilesystem;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY: return ErrorCategory::ResourceBusy;
    case ERROR_NOT_SAME_DEVICE: return ErrorCategory::CrossesDevices;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE: return ErrorCategory::InvalidFilename;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED: return ErrorCategory::Unsupported;
    case WSAEWOULDBLOCK: return ErrorCategory::WouldBlock;
    case WSAECONNREFUSED: return ErrorCategory::ConnectionRefused;
    case WSAECONNRESET: return ErrorCategory::ConnectionReset;
    case WSAECONNABORTED: return ErrorCategory::ConnectionAborted;
    case WSAENOTCONN: return ErrorCategory::NotConnected;
    case WSAEADDRINUSE: return ErrorCategory::AddrInUse;
    case WSAEADDRNOTAVAIL: return ErrorCategory::AddrNotAvailable;
    case WSAENETDOWN: return ErrorCategory::NetworkDown;
    case WSAENETUNREACH: return ErrorCategory::NetworkUnreachable;
    case WSAEHOSTUNREACH: return ErrorCategory::HostUnreachable;
    default: return ErrorCategory::Uncategorized;
  }
}

void exit_process(int status) { ::ExitProcess(static_cast<UINT>(status)); }

// The fail-fast service is interrupt 0x29 with its code in ECX; it ends the
// process at once, without unwinding or exit handlers.
void fail_fast() {
  constexpr unsigned kFatalAppExit = 7;
  asm volatile("int $0x29" : : "c"(kFatalAppExit) : "memory");
  ::TerminateProcess(::GetCurrentProcess(), kFatalAppExit);  // where the service is missing
  __builtin_unreachable();
}

}  // namespace quorvane::platform
