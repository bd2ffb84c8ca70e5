// SPDX-License-Identifier: MIT

// The Windows platform file in-process, run under Wine: its console reads
// and writes against scripted console calls (what a person types, Ctrl+C,
// a console that stops taking text, a conversion that fails), the
// fail-fast end, and the named backtrace.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/windows_calls.h"
#include "platform/windows_console.h"

namespace quorvane::platform {

// Exported from the test program as the program's own functions are, so
// that its frame is named in a backtrace.
namespace test_frames {
[[gnu::noinline]] void call_write_backtrace() {
  write_backtrace();
  asm volatile("");  // no tail call: this frame stays on the stack
}
}  // namespace test_frames

namespace {

// What one scripted console read does: deliver `units`, or fail with
// `error`; `aborted` is a read of nothing that Ctrl+C cut short.
struct ReadStep {
  std::wstring units;
  DWORD error = 0;
  bool aborted = false;
};

// What one scripted console write does: take up to `accepts` units, or
// fail with `error`.
struct WriteStep {
  DWORD accepts = 0;
  DWORD error = 0;
};

struct Script {
  std::deque<ReadStep> reads;
  std::deque<WriteStep> writes;
  std::vector<DWORD> wake_up_masks;  // one per read made
  std::wstring shown;                // every unit a write took
  std::optional<DWORD> conversion_fails_with;
};

Script& script() {
  static Script current;
  return current;
}

// mingw-w64 declares the last parameter as LPVOID, not as the control it is.
BOOL WINAPI scripted_read(HANDLE, LPVOID buffer, DWORD room, LPDWORD delivered, LPVOID control_in) {
  const auto* control = static_cast<const CONSOLE_READCONSOLE_CONTROL*>(control_in);
  EXPECT_FALSE(script().reads.empty()) << "a read the test did not script";
  if (script().reads.empty()) return FALSE;
  const ReadStep step = script().reads.front();
  script().reads.pop_front();
  script().wake_up_masks.push_back(control != nullptr ? control->dwCtrlWakeupMask : 0);
  if (step.error != 0) {
    ::SetLastError(step.error);
    return FALSE;
  }
  const std::size_t count = std::min<std::size_t>(step.units.size(), room);
  std::memcpy(buffer, step.units.data(), count * sizeof(wchar_t));
  *delivered = static_cast<DWORD>(count);
  if (step.aborted) ::SetLastError(ERROR_OPERATION_ABORTED);
  return TRUE;
}

BOOL WINAPI scripted_write(HANDLE, const VOID* units, DWORD count, LPDWORD taken, LPVOID) {
  EXPECT_FALSE(script().writes.empty()) << "a write the test did not script";
  if (script().writes.empty()) return FALSE;
  const WriteStep step = script().writes.front();
  script().writes.pop_front();
  if (step.error != 0) {
    ::SetLastError(step.error);
    return FALSE;
  }
  *taken = std::min(step.accepts, count);
  script().shown.append(static_cast<const wchar_t*>(units), *taken);
  return TRUE;
}

int WINAPI scripted_to_utf16(UINT code_page, DWORD flags, LPCCH bytes, int size, LPWSTR units,
                             int room) {
  if (script().conversion_fails_with) {
    ::SetLastError(*script().conversion_fails_with);
    return 0;
  }
  return ::MultiByteToWideChar(code_page, flags, bytes, size, units, room);
}

int WINAPI scripted_to_utf8(UINT code_page, DWORD flags, LPCWCH units, int size, LPSTR bytes,
                            int room, LPCCH fallback, LPBOOL used_fallback) {
  if (script().conversion_fails_with) {
    ::SetLastError(*script().conversion_fails_with);
    return 0;
  }
  return ::WideCharToMultiByte(code_page, flags, units, size, bytes, room, fallback, used_fallback);
}

// Stands for a console handle; the scripted calls never look at it.
const HANDLE kConsole = reinterpret_cast<HANDLE>(0x1234);

class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    script() = {};
    saved_ = windows_calls();
    windows_calls().read_console = &scripted_read;
    windows_calls().write_console = &scripted_write;
    windows_calls().multi_byte_to_wide_char = &scripted_to_utf16;
    windows_calls().wide_char_to_multi_byte = &scripted_to_utf8;
  }
  void TearDown() override {
    windows_calls() = saved_;
    EXPECT_TRUE(script().reads.empty()) << "scripted reads left over";
    EXPECT_TRUE(script().writes.empty()) << "scripted writes left over";
  }

  // One read into a block the size of the standard-input reader's.
  std::optional<std::string> read(ConsoleInput& input,
                                  std::optional<ConsoleError>* error = nullptr) {
    block_.assign(12288, '\0');
    const Transfer transfer = input.read(kConsole, block_);
    if (error != nullptr) *error = transfer.error;
    if (transfer.error) return std::nullopt;
    return block_.substr(0, transfer.count);
  }

  Transfer write(std::string_view text) {
    return write_console(kConsole, {text.data(), text.size()});
  }

  ConsoleInput input_;

 private:
  WindowsCalls saved_{};
  std::string block_;
};

TEST_F(WindowsConsole, CtrlZAloneIsTheEndOfInput) {
  script().reads = {{L"\x1A"}};
  EXPECT_EQ(read(input_), "");
  // The console is asked to end a read at Ctrl+Z, as at Enter.
  EXPECT_EQ(script().wake_up_masks, std::vector<DWORD>{1UL << 0x1A});
}

TEST_F(WindowsConsole, TextBeforeCtrlZComesWithoutItsLineFeed) {
  script().reads = {{L"yes\x1A"}, {L"\r\n"}};
  EXPECT_EQ(read(input_), "yes");
  EXPECT_EQ(read(input_), "\r\n");
}

TEST_F(WindowsConsole, NonAsciiTextBecomesUtf8) {
  script().reads = {{L"Zo\u00EB \u2019\r\n"}};
  EXPECT_EQ(read(input_), "Zo\xC3\xAB \xE2\x80\x99\r\n");
}

// U+1F600 is D83D DE00 in UTF-16.
TEST_F(WindowsConsole, APairSplitBetweenReadsIsJoined) {
  script().reads = {{L"a\xD83D"}, {L"\xDE00\r\n"}};
  EXPECT_EQ(read(input_), "a");
  EXPECT_EQ(read(input_), "\xF0\x9F\x98\x80\r\n");
}

TEST_F(WindowsConsole, AHighSurrogateAloneIsReadOnAtOnce) {
  script().reads = {{L"\xD83D"}, {L"\xDE00\r\n"}};
  EXPECT_EQ(read(input_), "\xF0\x9F\x98\x80\r\n");
}

// What a read holds back belongs to that reader: another starts clean.
TEST_F(WindowsConsole, EachReaderHoldsItsOwnSurrogate) {
  ConsoleInput other;
  script().reads = {{L"a\xD83D"}, {L"\xDE00"}, {L"\xDE00\r\n"}};
  EXPECT_EQ(read(input_), "a");
  std::optional<ConsoleError> error;
  EXPECT_EQ(read(other, &error), std::nullopt);
  EXPECT_EQ(error, ConsoleError::fixed(ErrorCategory::InvalidData,
                                       "Windows stdin in console mode does not support "
                                       "non-UTF-16 input; encountered unpaired surrogate"));
  EXPECT_EQ(read(input_), "\xF0\x9F\x98\x80\r\n");
}

TEST_F(WindowsConsole, CtrlCBeforeAnythingWasTypedIsReadAgain) {
  script().reads = {{L"", 0, true}, {L"n\r\n"}};
  EXPECT_EQ(read(input_), "n\r\n");
  EXPECT_EQ(script().wake_up_masks.size(), 2U);
}

// Nothing typed and nothing interrupted: the end, read once, not a loop.
TEST_F(WindowsConsole, AReadOfNothingNotAbortedIsTheEndOfInput) {
  script().reads = {{L""}};
  EXPECT_EQ(read(input_), "");
  EXPECT_EQ(script().wake_up_masks.size(), 1U);
}

TEST_F(WindowsConsole, AFailedReadCarriesTheSystemError) {
  script().reads = {{L"", ERROR_ACCESS_DENIED}};
  std::optional<ConsoleError> error;
  EXPECT_EQ(read(input_, &error), std::nullopt);
  EXPECT_EQ(error, ConsoleError::os(ERROR_ACCESS_DENIED));
}

TEST_F(WindowsConsole, AConsoleHandleThatIsNotThereIsTheEndOfInput) {
  script().reads = {{L"", ERROR_INVALID_HANDLE}};
  EXPECT_EQ(read(input_), "");
}

TEST_F(WindowsConsole, AFailedConversionIsAFailedRead) {
  script().reads = {{L"x\r\n"}};
  script().conversion_fails_with = ERROR_INSUFFICIENT_BUFFER;
  std::optional<ConsoleError> error;
  EXPECT_EQ(read(input_, &error), std::nullopt);
  EXPECT_EQ(error, ConsoleError::os(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(WindowsConsole, AWriteShowsTheTextAsUtf16) {
  script().writes = {{100}};
  EXPECT_EQ(write("Zo\xC3\xAB\xE2\x80\x99\n"), (Transfer{8, std::nullopt}));
  EXPECT_EQ(script().shown, L"Zo\u00EB\u2019\n");
}

TEST_F(WindowsConsole, AConsoleTakingTextInPiecesGetsItAll) {
  script().writes = {{2}, {1}, {100}};
  EXPECT_EQ(write("abcdef"), (Transfer{6, std::nullopt}));
  EXPECT_EQ(script().shown, L"abcdef");
}

// 4096 bytes a step: the ’ that would straddle the end goes to the next.
TEST_F(WindowsConsole, ALongTextIsCutBeforeACharacter) {
  const std::string text = std::string(4094, 'a') + "\xE2\x80\x99z";
  script().writes = {{5000}};
  EXPECT_EQ(write(text), (Transfer{4094, std::nullopt}));
  EXPECT_EQ(script().shown, std::wstring(4094, L'a'));
}

struct StoppedCase {
  std::string_view text;
  std::vector<WriteStep> writes;
  std::size_t shown;  // bytes reported written
};

void PrintTo(const StoppedCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.text)) << " taken as";
  for (const WriteStep& step : c.writes) *out << " " << step.accepts;
}

class ConsoleThatStops : public WindowsConsole,
                         public ::testing::WithParamInterface<StoppedCase> {};

// A console that takes nothing more reports what it did take as written;
// what it never took is left for the caller, whose next write meets the
// refusal alone and reports it.
TEST_P(ConsoleThatStops, ReportsWhatWasShown) {
  const StoppedCase& c = GetParam();
  script().writes.assign(c.writes.begin(), c.writes.end());
  EXPECT_EQ(write(c.text), (Transfer{c.shown, std::nullopt}));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ConsoleThatStops,
    ::testing::Values(StoppedCase{"abc\n", {{0}}, 0},               // nothing at all
                      StoppedCase{"abc\n", {{2}, {0}}, 2},          // after two units
                      StoppedCase{"Zo\xC3\xAB!\n", {{3}, {0}}, 4},  // ë: one unit, two bytes
                      StoppedCase{"a\xF0\x9F\x98\x80z\n", {{2}, {0}}, 1},  // half a pair: not shown
                      StoppedCase{"a\xF0\x9F\x98\x80z\n", {{1}, {2}, {0}}, 5}));

TEST_F(WindowsConsole, AFailedWriteCarriesTheSystemError) {
  script().writes = {{2}, {0, ERROR_NO_DATA}};
  EXPECT_EQ(write("abc\n"), (Transfer{0, ConsoleError::os(ERROR_NO_DATA)}));
}

TEST_F(WindowsConsole, AFailedConversionIsAFailedWrite) {
  script().conversion_fails_with = ERROR_NOT_ENOUGH_MEMORY;
  EXPECT_EQ(write("abc\n"), (Transfer{0, ConsoleError::os(ERROR_NOT_ENOUGH_MEMORY)}));
}

// The system's own conversion refuses bytes that are not UTF-8.
TEST_F(WindowsConsole, BytesThatAreNotUtf8AreAFailedWrite) {
  EXPECT_EQ(write("a\xFF\n"), (Transfer{0, ConsoleError::os(ERROR_NO_UNICODE_TRANSLATION)}));
  EXPECT_EQ(script().shown, L"");
}

// The fail-fast service ends the process with the status Windows gives it,
// STATUS_STACK_BUFFER_OVERRUN, whatever the code.
TEST(WindowsFailFast, EndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(fail_fast(), ::testing::ExitedWithCode(static_cast<int>(0xC0000409)), "");
}

// The backtrace names each frame's function, module!name+0xoffset, from
// the executable's export table.
TEST(WindowsBacktrace, NamesTheFunctionsOnTheStack) {
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  ASSERT_TRUE(::CreatePipe(&reading, &writing, nullptr, 1 << 20));
  const HANDLE saved = ::GetStdHandle(STD_ERROR_HANDLE);
  ::SetStdHandle(STD_ERROR_HANDLE, writing);
  test_frames::call_write_backtrace();
  ::SetStdHandle(STD_ERROR_HANDLE, saved);
  ::CloseHandle(writing);
  std::string trace;
  std::array<char, 4096> chunk{};
  DWORD count = 0;
  while (::ReadFile(reading, chunk.data(), static_cast<DWORD>(chunk.size()), &count, nullptr) &&
         count > 0) {
    trace.append(chunk.data(), count);
  }
  ::CloseHandle(reading);

  ASSERT_TRUE(trace.starts_with("stack backtrace:\n")) << trace;
  const std::string module = "quorvane_windows_platform_tests.exe!";
  const auto own = trace.find("   0: 0x");
  const auto first = trace.find(module + "quorvane::platform::write_backtrace()+0x");
  const auto caller =
      trace.find(module + "quorvane::platform::test_frames::call_write_backtrace()+0x");
  EXPECT_EQ(own, std::string_view("stack backtrace:\n").size()) << trace;
  EXPECT_NE(first, std::string::npos) << trace;
  EXPECT_NE(caller, std::string::npos) << trace;
  EXPECT_LT(first, caller) << trace;
  // The system's DLLs name theirs the same way.
  EXPECT_NE(trace.find("kernel32.dll!BaseThreadInitThunk+0x"), std::string::npos) << trace;
}

}  // namespace
}  // namespace quorvane::platform
