// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "support/scripted_windows.h"

#include <algorithm>
#include <cstring>

#include "platform/process_calls.h"
#include "platform/windows_calls.h"
#include "support/program_run.h"

namespace quorvane::testing {
namespace {

// Plays a Windows console or pipes in memory, over one shared system. Reads and writes take a
// common path: the call is recorded, the plan says what it does, and the outcome is kept as text
// moved or as a failure that lasts. One flag chooses whether output is counted and given back from
// console units or from pipe bytes. Conversions are done by the real system unless told to fail;
// neither they nor sleeps are recorded as calls or put to the plan. Each start discards what the
// session before it left.
std::optional<DWORD>& output_failure_of(HANDLE handle) {
  WindowsSystem& system = scripted_windows();
  return handle == kScriptedError ? system.error_failure : system.output_failure;
}

WindowsStep next_step(WindowsCall call, HANDLE handle, DWORD asked, DWORD wake_up_mask = 0) {
  WindowsSystem& system = scripted_windows();
  // Counted in UTF-16 units for a console and in bytes for a pipe, the same measure
  // `output_before` cuts by.
  const std::size_t shown =
      system.console ? system.output_units.size() : system.output_bytes.size();
  const WindowsCallMade made{system.calls.size(), call,        handle, asked, shown,
                             system.delivered,    wake_up_mask};
  system.calls.push_back(made);
  return system.plan ? system.plan(made) : WindowsStep{};
}

BOOL fail(DWORD error) {
  ::SetLastError(error);
  return FALSE;
}

HANDLE WINAPI scripted_std_handle(DWORD which) {
  switch (which) {
    case STD_INPUT_HANDLE: return kScriptedInput;
    case STD_OUTPUT_HANDLE: return kScriptedOutput;
    default: return kScriptedError;
  }
}

BOOL WINAPI scripted_console_mode(HANDLE, LPDWORD mode) {
  // The query fails for every handle when the session is not a console, as the real one does for a
  // pipe or a file.
  if (!scripted_windows().console) return fail(ERROR_INVALID_HANDLE);
  *mode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  return TRUE;
}

// The units a console read may deliver once `step` has had its say: one
// line a read, as a console in line mode gives it.
std::size_t console_units(const WindowsStep& step, DWORD room) {
  WindowsSystem& system = scripted_windows();
  const std::wstring_view units = system.console_input;
  std::size_t end = units.find(L'\n', system.delivered);
  end = end == std::wstring_view::npos ? units.size() : end + 1;
  // With "hi", a line feed and "yo" left, the line ends at 3: room for 10 gives 3 units, room for
  // 2 gives "hi" and leaves the line feed to the next read.
  std::size_t count = std::min<std::size_t>(end - system.delivered, room);
  if (step.kind == WindowsStep::Kind::AtMost) {
    count = std::min<std::size_t>(count, step.count);
  } else if (step.kind == WindowsStep::Kind::SplitsSurrogatePair) {
    std::size_t split = 0;
    // Looks for a high surrogate with at least one unit after it in this read, and ends the read
    // just past it. For "a", a surrogate pair and a line feed, the high half is at 1, so 2 units
    // are delivered and the low half opens the next read. One that is already last in the read
    // needs no cut and is not counted.
    for (std::size_t i = system.delivered; i + 1 < system.delivered + count; ++i) {
      if (units[i] >= 0xD800 && units[i] <= 0xDBFF) {
        split = i + 1 - system.delivered;
        break;
      }
    }
    if (split == 0) system.step_unfitted = true;
    if (split != 0) count = split;
  }
  return count;
}

// mingw-w64 declares the last parameter as LPVOID, not as the control it is.
BOOL WINAPI scripted_read_console(HANDLE handle, LPVOID buffer, DWORD room, LPDWORD delivered,
                                  LPVOID control_in) {
  WindowsSystem& system = scripted_windows();
  const auto* control = static_cast<const CONSOLE_READCONSOLE_CONTROL*>(control_in);
  const WindowsStep step = next_step(WindowsCall::ReadConsole, handle, room,
                                     control != nullptr ? control->dwCtrlWakeupMask : 0);
  // A reference to the system's own record, so a failure set in the switch takes hold for this
  // read and lasts for those after it.
  std::optional<DWORD>& failure = system.input_failure;
  if (!failure) {
    switch (step.kind) {
      case WindowsStep::Kind::FailsOnce: return fail(step.error);
      case WindowsStep::Kind::FailsFromNow: failure = step.error; break;
      // The read succeeds with nothing delivered and the reason in the last error, as a console
      // read broken off by Ctrl+C does. No input is used up.
      case WindowsStep::Kind::Aborted:
        *delivered = 0;
        ::SetLastError(ERROR_OPERATION_ABORTED);
        return TRUE;
      default: break;
    }
  }
  if (failure && *failure != 0) return fail(*failure);
  // A lasting failure of 0 is the end of input: the read succeeds with 0 units.
  const std::size_t count = failure ? 0 : console_units(step, room);
  std::copy_n(system.console_input.data() + system.delivered, count, static_cast<wchar_t*>(buffer));
  system.delivered += count;
  *delivered = static_cast<DWORD>(count);
  return TRUE;
}

BOOL WINAPI scripted_read_file(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD read,
                               LPOVERLAPPED) {
  WindowsSystem& system = scripted_windows();
  const WindowsStep step = next_step(WindowsCall::ReadFile, handle, size);
  std::size_t count = std::min<std::size_t>(system.pipe_input.size() - system.delivered, size);
  std::optional<DWORD>& failure = system.input_failure;
  if (!failure) {
    switch (step.kind) {
      case WindowsStep::Kind::FailsOnce: return fail(step.error);
      case WindowsStep::Kind::FailsFromNow: failure = step.error; break;
      case WindowsStep::Kind::AtMost:
        // With nothing left there is nothing to shorten, so the plan's step did not fit this call.
        if (count == 0) system.step_unfitted = true;
        count = std::min<std::size_t>(count, step.count);
        break;
      default: break;
    }
  }
  if (failure && *failure != 0) return fail(*failure);
  if (failure) count = 0;
  std::copy_n(system.pipe_input.data() + system.delivered, count, static_cast<char*>(buffer));
  system.delivered += count;
  *read = static_cast<DWORD>(count);
  return TRUE;
}

// What one write to a standard handle does, the same for a console (units)
// and a pipe (bytes): `count` taken, or a failure that lasts.
std::optional<DWORD> write_step(HANDLE handle, WindowsCall call, std::string_view offered,
                                DWORD& count) {
  WindowsSystem& system = scripted_windows();
  std::optional<DWORD>& failure = output_failure_of(handle);
  // Checked before the step is asked for, so the write that breaks the stream is not counted as
  // one made after the failure.
  if (failure) {
    if (handle == kScriptedError) {
      ++system.error_writes_after_stop;
    } else {
      system.offered_after_failure.emplace_back(offered);
    }
  }
  const WindowsStep step = next_step(call, handle, count);
  if (!failure) {
    switch (step.kind) {
      case WindowsStep::Kind::FailsOnce: return step.error;
      case WindowsStep::Kind::FailsFromNow: failure = step.error; break;
      case WindowsStep::Kind::AtMost:
        // A limit that cuts nothing is a step that did not fit: 10 offered with at most 4 takes 4,
        // while at most 10 takes all 10 and sets the flag.
        if (count <= step.count) system.step_unfitted = true;
        count = std::min(count, step.count);
        break;
      default: break;
    }
  }
  // Empty when the write goes through. For a write even an error of 0 is a failure, since the
  // callers ask only whether there is a value.
  return failure;
}

BOOL WINAPI scripted_write_console(HANDLE handle, const VOID* units, DWORD count, LPDWORD taken,
                                   LPVOID) {
  WindowsSystem& system = scripted_windows();
  const std::wstring_view offered(static_cast<const wchar_t*>(units), count);
  DWORD accepted = count;
  if (const auto failure = write_step(handle, WindowsCall::WriteConsole, utf8(offered), accepted)) {
    return fail(*failure);
  }
  if (handle == kScriptedError) {
    system.error_pieces.push_back(utf8(offered.substr(0, accepted)));
  } else {
    // Kept as units and converted only when the output is asked for, so a surrogate pair split
    // over two writes is whole again.
    system.output_units.append(offered.substr(0, accepted));
  }
  *taken = accepted;
  return TRUE;
}

BOOL WINAPI scripted_write_file(HANDLE handle, LPCVOID bytes, DWORD size, LPDWORD written,
                                LPOVERLAPPED) {
  WindowsSystem& system = scripted_windows();
  const std::string_view offered(static_cast<const char*>(bytes), size);
  DWORD accepted = size;
  if (const auto failure = write_step(handle, WindowsCall::WriteFile, offered, accepted)) {
    return fail(*failure);
  }
  if (handle == kScriptedError) {
    system.error_pieces.emplace_back(offered.substr(0, accepted));
  } else {
    system.output_bytes.append(offered.substr(0, accepted));
  }
  *written = accepted;
  return TRUE;
}

int WINAPI scripted_to_utf16(UINT code_page, DWORD flags, LPCCH bytes, int size, LPWSTR units,
                             int room) {
  // 0 is how the real conversion reports failure, with the reason in the last error. The setting
  // lasts, so every conversion through the table fails until it is cleared.
  if (const auto error = scripted_windows().conversion_fails_with) {
    ::SetLastError(*error);
    return 0;
  }
  return ::MultiByteToWideChar(code_page, flags, bytes, size, units, room);
}

int WINAPI scripted_to_utf8(UINT code_page, DWORD flags, LPCWCH units, int size, LPSTR bytes,
                            int room, LPCCH fallback, LPBOOL used_fallback) {
  if (const auto error = scripted_windows().conversion_fails_with) {
    ::SetLastError(*error);
    return 0;
  }
  return ::WideCharToMultiByte(code_page, flags, units, size, bytes, room, fallback, used_fallback);
}

// Returns at once: only the sum of the milliseconds is kept.
void WINAPI scripted_sleep(DWORD milliseconds) { scripted_windows().slept += milliseconds; }

}  // namespace

std::wstring utf16(std::string_view text) {
  // One unit a byte is room enough, as UTF-8 never takes fewer bytes than UTF-16 takes units: a
  // 4-byte character makes 2. The real call is used directly, so a scripted conversion failure
  // does not reach the test's own texts.
  std::wstring units(text.size(), L'\0');
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          units.data(), static_cast<int>(units.size()));
  units.resize(static_cast<std::size_t>(std::max(count, 0)));
  return units;
}

std::string utf8(std::wstring_view units) {
  // Three bytes a unit is the most UTF-8 needs: a surrogate pair takes 4 of its 6. Empty text
  // makes the call return 0, which leaves an empty string.
  std::string text(units.size() * 3, '\0');
  const int count =
      ::WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()), text.data(),
                            static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(static_cast<std::size_t>(std::max(count, 0)));
  return text;
}

std::string WindowsSystem::output() const { return console ? utf8(output_units) : output_bytes; }

// `call` must be the index of a recorded call. A console's output is cut in units and then
// converted: with "é!" written and 1 unit shown before the call, the result is "é", 2 bytes long.
std::string WindowsSystem::output_before(std::size_t call) const {
  const std::size_t shown = calls[call].output_shown;
  return console ? utf8(std::wstring_view(output_units).substr(0, shown))
                 : output_bytes.substr(0, shown);
}

std::string WindowsSystem::error_output() const {
  std::string text;
  for (const std::string& piece : error_pieces) text += piece;
  return text;
}

WindowsSystem& scripted_windows() {
  static WindowsSystem system;
  return system;
}

WindowsSystem& start_scripted_windows(bool console, std::wstring console_input,
                                      std::string pipe_input,
                                      std::function<WindowsStep(const WindowsCallMade&)> plan) {
  WindowsSystem& system = scripted_windows();
  // Clears the records, failures and flags together; the script has to be set after it.
  system = WindowsSystem{};
  system.console = console;
  system.console_input = std::move(console_input);
  system.pipe_input = std::move(pipe_input);
  system.plan = std::move(plan);
  platform::WindowsCalls& calls = platform::windows_calls();
  calls.get_std_handle = &scripted_std_handle;
  calls.get_console_mode = &scripted_console_mode;
  calls.read_console = &scripted_read_console;
  calls.write_console = &scripted_write_console;
  calls.multi_byte_to_wide_char = &scripted_to_utf16;
  calls.wide_char_to_multi_byte = &scripted_to_utf8;
  calls.read_file = &scripted_read_file;
  calls.write_file = &scripted_write_file;
  calls.sleep = &scripted_sleep;
  platform::process_calls() = {[](int status) { throw ProcessExit{status}; },
                               [] { throw ProcessFailFast{}; }};
  return system;
}

}  // namespace quorvane::testing
