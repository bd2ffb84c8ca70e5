// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The platform seam on Windows. A console takes and gives UTF-16, converted
// here from and to the program's UTF-8; redirected handles pass bytes.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <cxxabi.h>
#include <intrin.h>
#include <unwind.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "platform/platform.h"
#include "platform/process_calls.h"
#include "platform/whole_transfer.h"
#include "platform/windows_calls.h"
#include "platform/windows_console.h"
#include "platform/windows_console_read_rules.h"
#include "platform/windows_console_write_rules.h"
#include "text/decimal_digits.h"
#include "text/hexadecimal_digits.h"

namespace quorvane::platform {

namespace {
constexpr WindowsCalls the_systems_calls() {
  return {&::ReadConsoleW,
          &::WriteConsoleW,
          &::MultiByteToWideChar,
          &::WideCharToMultiByte,
          &::GetStdHandle,
          &::GetConsoleMode,
          &::ReadFile,
          &::WriteFile,
          &::Sleep};
}
}  // namespace

#if QUORVANE_PLATFORM_CALL_TABLES
WindowsCalls& windows_calls() {
  static WindowsCalls calls = the_systems_calls();
  return calls;
}
#endif

// The system calls: through the table that tests fill in the scripted
// build, straight to the system in the one that ships.
namespace {
#if QUORVANE_PLATFORM_CALL_TABLES
const WindowsCalls& system_calls() { return windows_calls(); }
#else
constexpr WindowsCalls kSystemCalls = the_systems_calls();
const WindowsCalls& system_calls() { return kSystemCalls; }
#endif
}  // namespace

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
  const HANDLE handle = system_calls().get_std_handle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  return handle;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return system_calls().get_console_mode(handle, &mode) != 0;
}

[[noreturn]] void stop_not_synchronous() {
  StandardErrorPieces error_output;
  error_output.write(kNotSynchronous);
  fail_fast();
}

ConsoleError last_system_error() {
  return ConsoleError::os(static_cast<std::int32_t>(::GetLastError()));
}

}  // namespace

Transfer ConsoleInput::read(HANDLE console, std::span<char> block) {
  // Each UTF-16 unit becomes at most three bytes of UTF-8 (a pair, four).
  constexpr std::size_t kMostUnits = 4096;
  constexpr std::size_t kMostBytesPerUnit = 3;
  std::array<wchar_t, kMostUnits> units{};
  const std::size_t fits = std::min(kMostUnits, block.size() / kMostBytesPerUnit);
  for (;;) {
    const std::size_t held = console_input::put_held_unit(state_, std::span<wchar_t>{units});
    const auto room = static_cast<DWORD>(fits > held ? fits - held : 0);
    DWORD delivered = 0;
    // Ctrl+Z ends a read as Enter does, so that it can mark the end of input.
    CONSOLE_READCONSOLE_CONTROL control{sizeof(CONSOLE_READCONSOLE_CONTROL), 0,
                                        1UL << console_input::kCtrlZ, 0};
    // The console says that Ctrl+C cut a read short only through the last
    // error, which a successful call leaves as it was.
    ::SetLastError(ERROR_SUCCESS);
    if (system_calls().read_console(console, units.data() + held, room, &delivered, &control) ==
        0) {
      if (::GetLastError() == kInvalidHandle) return {};
      return {0, last_system_error()};
    }
    // A read of nothing is made again only when it was aborted (Ctrl+C);
    // any other is the end of input: settle_console_read says why.
    const bool aborted = ::GetLastError() == ERROR_OPERATION_ABORTED;
    const auto settled = console_input::settle_console_read(
        std::span<const wchar_t>{units.data(), held + delivered}, delivered, aborted, state_);
    switch (settled.outcome) {
      case console_input::Settled::EndOfInput: return {};
      case console_input::Settled::ReadAgain: continue;
      case console_input::Settled::UnpairedSurrogate:
        return {0, ConsoleError::fixed(ErrorCategory::InvalidData, kUnpairedSurrogate)};
      case console_input::Settled::Text: break;
    }
    const int bytes = system_calls().wide_char_to_multi_byte(
        CP_UTF8, WC_ERR_INVALID_CHARS, units.data(), static_cast<int>(settled.count), block.data(),
        static_cast<int>(block.size()), nullptr, nullptr);
    if (bytes <= 0) return {0, last_system_error()};
    return {static_cast<std::size_t>(bytes), std::nullopt};
  }
}

Transfer write_console(HANDLE console, std::span<const char> bytes) {
  constexpr std::size_t kMostBytes = 4096;
  const auto text = bytes.first(console_output::step_length(bytes, kMostBytes));
  if (text.empty()) return {};
  // Every unit comes from at least one byte.
  std::array<wchar_t, kMostBytes> units{};
  const int count = system_calls().multi_byte_to_wide_char(
      CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), units.data(),
      static_cast<int>(units.size()));
  if (count <= 0) return {0, last_system_error()};
  std::size_t written = 0;
  while (written < static_cast<std::size_t>(count)) {
    DWORD step = 0;
    if (system_calls().write_console(console, units.data() + written,
                                     static_cast<DWORD>(static_cast<std::size_t>(count) - written),
                                     &step, nullptr) == 0) {
      if (::GetLastError() == kInvalidHandle) return {bytes.size(), std::nullopt};
      return {0, last_system_error()};
    }
    // A console that takes nothing more: what it took is on the screen, and
    // the caller, offered the rest, meets the same refusal as its own.
    if (step == 0) return {console_output::bytes_shown(text, written), std::nullopt};
    written += step;
  }
  return {text.size(), std::nullopt};
}

namespace {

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
  if (system_calls().write_file(*handle, bytes.data(), size, &written, nullptr) == 0) {
    const DWORD error = ::GetLastError();
    if (error == kInvalidHandle) return {bytes.size(), std::nullopt};
    if (error == ERROR_IO_PENDING) stop_not_synchronous();
    return {0, ConsoleError::os(static_cast<std::int32_t>(error))};
  }
  return {written, std::nullopt};
}

template <std::integral Integer>
void append_decimal(SystemText& text, Integer value) {
  std::array<char, 11> digits{};  // "-2147483648", or a DWORD's ten digits
  char* const end = digits.data() + digits.size();
  const char* const first = write_integer_before(end, value);
  text.append({first, static_cast<std::size_t>(end - first)});
}

}  // namespace

Transfer read_standard_input(std::span<char> block) {
  const auto handle = standard_handle(STD_INPUT_HANDLE);
  if (!handle) {
    return {};
  }
  if (is_console(*handle)) {
    // One per process, as the standard-input reader it serves.
    static ConsoleInput console_input;
    return console_input.read(*handle, block);
  }
  DWORD read = 0;
  if (system_calls().read_file(*handle, block.data(), static_cast<DWORD>(block.size()), &read,
                               nullptr) == 0) {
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

// A missing or closed standard error takes the text as shown, as standard
// output does.
Transfer write_standard_error(std::span<const char> bytes) {
  return write_handle(STD_ERROR_HANDLE, bytes);
}

namespace {

// A function that a module exports: its name and where its code starts.
struct ExportedFunction {
  const char* name = nullptr;
  DWORD start = 0;  // relative to the module
};

// Calls `visit` with each function that the module exports by name, skipping
// forwarders (which name a function of another module). The executable is
// linked to export its own functions (--export-all-symbols), so its table
// names them as the system DLLs' tables name theirs, in every build and
// after stripping, with no debug information and no dbghelp.
template <typename Visit>
void for_each_export(const std::byte* module, Visit visit) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(module + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (directory.VirtualAddress == 0 || directory.Size == 0) return;
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(module + directory.VirtualAddress);
  const auto* functions = reinterpret_cast<const DWORD*>(module + exports->AddressOfFunctions);
  const auto* names = reinterpret_cast<const DWORD*>(module + exports->AddressOfNames);
  const auto* ordinals = reinterpret_cast<const WORD*>(module + exports->AddressOfNameOrdinals);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    const DWORD start = functions[ordinals[i]];
    const bool forwarder =
        start >= directory.VirtualAddress && start < directory.VirtualAddress + directory.Size;
    if (!forwarder)
      visit(ExportedFunction{reinterpret_cast<const char*>(module + names[i]), start});
  }
}

// The exported function that holds the code at `rva`, or nothing. The
// address is a return address, which may already be past the end of the
// calling function (after a call that does not return): the function is
// the one that holds the byte before it.
std::optional<ExportedFunction> function_holding(const std::byte* module, DWORD rva) {
  const DWORD code = rva - 1;
#if defined(_WIN64)
  // The unwind tables give the start of every function, exported or not.
  DWORD64 image_base = 0;
  const RUNTIME_FUNCTION* function =
      ::RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(module) + code, &image_base, nullptr);
  if (function == nullptr) return std::nullopt;
  std::optional<ExportedFunction> found;
  for_each_export(module, [&](ExportedFunction exported) {
    if (exported.start == function->BeginAddress) found = exported;
  });
  return found;
#else
  // 32-bit code has DWARF unwind tables instead, registered at start-up,
  // in the program's own code. Code without them (the system's DLLs) is
  // named after the nearest export at or before it, as a debugger names a
  // frame from export symbols alone.
  std::optional<ExportedFunction> found;
  if (const void* start = _Unwind_FindEnclosingFunction(const_cast<std::byte*>(module + code))) {
    const auto begin = static_cast<DWORD>(static_cast<const std::byte*>(start) - module);
    for_each_export(module, [&](ExportedFunction exported) {
      if (exported.start == begin) found = exported;
    });
    return found;
  }
  for_each_export(module, [&](ExportedFunction exported) {
    if (exported.start <= code && (!found || exported.start > found->start)) found = exported;
  });
  return found;
#endif
}

// The file name of a module, without its folder, in UTF-8.
std::string_view module_name(HMODULE module, std::span<char> room) {
  std::array<wchar_t, MAX_PATH> path{};
  const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
  DWORD start = length;
  while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/') --start;
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, path.data() + start, static_cast<int>(length - start),
                            room.data(), static_cast<int>(room.size()), nullptr, nullptr);
  return {room.data(), static_cast<std::size_t>(std::max(size, 0))};
}

// "0x" and at least `least` hexadecimal digits.
void write_hexadecimal(StandardErrorPieces& error_output, std::uint64_t value, std::size_t least) {
  std::array<char, 18> text{};  // "0x" and the sixteen digits of 64 bits
  char* const end = text.data() + text.size();
  char* first = write_hexadecimal_digits_before(end, value, least);
  *--first = 'x';
  *--first = '0';
  error_output.write({first, static_cast<std::size_t>(end - first)});
}

// One frame, as Windows' debuggers show one: module!function+0xoffset, or
// module+0xoffset where no exported function starts the code.
void write_frame(StandardErrorPieces& error_output, unsigned number, void* frame) {
  const auto address = reinterpret_cast<std::uintptr_t>(frame);
  // The number after two spaces, right-aligned in two columns, then ": ".
  std::array<char, 16> index{};
  char* const end = index.data() + index.size();
  char* const digits_end = end - 2;
  digits_end[0] = ':';
  digits_end[1] = ' ';
  char* first = write_digits_before(digits_end, number);
  if (digits_end - first < 2) *--first = ' ';
  first -= 2;
  std::fill_n(first, 2, ' ');
  error_output.write({first, static_cast<std::size_t>(end - first)});
  write_hexadecimal(error_output, address, 16);

  HMODULE module = nullptr;
  if (::GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(frame), &module) == 0) {
    error_output.write("\n");
    return;
  }
  std::array<char, 3 * MAX_PATH> name_room{};
  error_output.write(" ");
  error_output.write(module_name(module, name_room));
  const auto* base = reinterpret_cast<const std::byte*>(module);
  const auto base_address = reinterpret_cast<std::uintptr_t>(module);

  const auto offset = static_cast<DWORD>(address - base_address);
  const std::optional<ExportedFunction> function = function_holding(base, offset);
  if (!function) {
    error_output.write("+");
    write_hexadecimal(error_output, offset, 1);
    error_output.write("\n");
    return;
  }
  error_output.write("!");
  int status = 0;
  char* readable = abi::__cxa_demangle(function->name, nullptr, nullptr, &status);
  error_output.write(status == 0 && readable != nullptr ? readable : function->name);
  std::free(readable);
  error_output.write("+");
  write_hexadecimal(error_output, offset - function->start, 1);
  error_output.write("\n");
}

#if !defined(_WIN64)
// 32-bit x86 code keeps a chain of frame pointers (the program is built
// with -fno-omit-frame-pointer, and the system's DLLs are too): each frame
// holds its caller's frame pointer and then its return address. The walk
// starts at this function's own frame, so that the first address is in its
// caller, as with RtlCaptureStackBackTrace on 64-bit Windows, and stops
// where the chain leaves the thread's stack or turns back down it.
[[gnu::noinline]] std::size_t walk_frame_pointers(std::span<void*> frames) {
  // GCC 12 takes the segment-relative read in NtCurrentTeb for an access to
  // an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  const auto* thread = reinterpret_cast<const NT_TIB*>(::NtCurrentTeb());
#pragma GCC diagnostic pop
  const auto stack_low = reinterpret_cast<std::uintptr_t>(thread->StackLimit);
  const auto stack_high = reinterpret_cast<std::uintptr_t>(thread->StackBase);
  auto* const* frame = static_cast<void* const*>(__builtin_frame_address(0));
  std::size_t depth = 0;
  while (depth < frames.size()) {
    const auto at = reinterpret_cast<std::uintptr_t>(frame);
    if (at < stack_low || at > stack_high - 2 * sizeof(void*) || at % sizeof(void*) != 0) break;
    frames[depth++] = frame[1];
    auto* const* caller = static_cast<void* const*>(frame[0]);
    if (caller <= frame) break;
    frame = caller;
  }
  return depth;
}
#endif

}  // namespace

void write_backtrace() {
  constexpr USHORT kMostFrames = 62;
  std::array<void*, kMostFrames> frames{};
#if defined(_WIN64)
  const USHORT depth = ::RtlCaptureStackBackTrace(0, kMostFrames, frames.data(), nullptr);
#else
  const auto depth = static_cast<USHORT>(walk_frame_pointers(frames));
#endif
  StandardErrorPieces error_output;
  error_output.write(kBacktraceHeading);
  // Wine's walk goes on past the thread's start; a null return address is
  // the end of the stack.
  for (USHORT i = 0; i < depth && frames[i] != nullptr && error_output.open(); ++i) {
    write_frame(error_output, i, frames[i]);
  }
}

void pause_for_seconds(int seconds) { system_calls().sleep(static_cast<DWORD>(seconds) * 1000); }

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

void exit_process(int status) {
#if QUORVANE_PLATFORM_CALL_TABLES
  process_calls().exit(status);
#endif
  ::ExitProcess(static_cast<UINT>(status));
}

// The fail-fast service ends the process at once, without unwinding or exit
// handlers, with code 7 (FAST_FAIL_FATAL_APP_EXIT) in its exception record.
// The toolchain's intrinsic where it has one; the same interrupt by hand for
// a mingw-w64 that lacks it.
void fail_fast() {
#if QUORVANE_PLATFORM_CALL_TABLES
  process_calls().fail_fast();
#endif
  constexpr unsigned kFatalAppExit = 7;
  static_assert(kFatalAppExit == FAST_FAIL_FATAL_APP_EXIT);
#if QUORVANE_HAVE_FASTFAIL
  __fastfail(kFatalAppExit);
#else
  asm volatile("int $0x29" : : "c"(kFatalAppExit) : "memory");
#endif
  ::TerminateProcess(::GetCurrentProcess(), kFatalAppExit);  // where the service is missing
  __builtin_unreachable();
}

}  // namespace quorvane::platform
