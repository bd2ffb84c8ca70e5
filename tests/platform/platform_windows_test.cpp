// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The Windows platform file in-process, run under Wine: its console reads
// and writes against scripted console calls (what a person types, Ctrl+C,
// a console that stops taking text, a conversion that fails), the
// fail-fast end, and the named backtrace.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/process_calls.h"
#include "platform/windows_calls.h"
#include "platform/windows_console.h"
#include "support/saved_call_tables.h"
#include "support/scripted_windows.h"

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

using testing::scripted_windows;
using testing::WindowsCall;
using testing::WindowsCallMade;
using testing::WindowsStep;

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
};

Script& script() {
  static Script current;
  return current;
}

// The scripted reads' units, one after the other, are what the console
// has typed; each read takes its own.
WindowsStep scripted_step(const WindowsCallMade& call) {
  if (call.call == WindowsCall::ReadConsole) {
    EXPECT_FALSE(script().reads.empty()) << "a read the test did not script";
    if (script().reads.empty()) return WindowsStep::fails_once(ERROR_INVALID_FUNCTION);
    const ReadStep step = script().reads.front();
    script().reads.pop_front();
    if (step.error != 0) return WindowsStep::fails_once(step.error);
    if (step.aborted) return {WindowsStep::Kind::Aborted};
    return WindowsStep::at_most(static_cast<DWORD>(step.units.size()));
  }
  EXPECT_FALSE(script().writes.empty()) << "a write the test did not script";
  if (script().writes.empty()) return WindowsStep::fails_once(ERROR_INVALID_FUNCTION);
  const WriteStep step = script().writes.front();
  script().writes.pop_front();
  if (step.error != 0) return WindowsStep::fails_once(step.error);
  return WindowsStep::at_most(step.accepts);
}

// One per read made.
std::vector<DWORD> wake_up_masks() {
  std::vector<DWORD> masks;
  for (const WindowsCallMade& call : scripted_windows().calls) {
    if (call.call == WindowsCall::ReadConsole) masks.push_back(call.wake_up_mask);
  }
  return masks;
}

// Stands for a console handle: the scripted calls take it for standard
// input when reading and for standard output when writing.
const HANDLE kConsole = reinterpret_cast<HANDLE>(0x1234);

class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    script() = {};
    testing::start_scripted_windows(true, {}, {}, scripted_step);
  }
  void TearDown() override {
    EXPECT_TRUE(script().reads.empty()) << "scripted reads left over";
    EXPECT_TRUE(script().writes.empty()) << "scripted writes left over";
  }

  // One read into a block the size of the standard-input reader's.
  std::optional<std::string> read(ConsoleInput& input,
                                  std::optional<ConsoleError>* error = nullptr) {
    if (scripted_windows().calls.empty()) type_the_scripted_reads();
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
  // What the scripted reads deliver, typed at the console before the first.
  static void type_the_scripted_reads() {
    std::wstring& typed = scripted_windows().console_input;
    typed.clear();
    for (const ReadStep& step : script().reads) typed += step.units;
  }

  testing::SavedCallTables<WindowsCalls, ProcessCalls> saved_{windows_calls(), process_calls()};
  std::string block_;
};

TEST_F(WindowsConsole, CtrlZAloneIsTheEndOfInput) {
  script().reads = {{L"\x1A"}};
  EXPECT_EQ(read(input_), "");
  // The console is asked to end a read at Ctrl+Z, as at Enter.
  EXPECT_EQ(wake_up_masks(), std::vector<DWORD>{1UL << 0x1A});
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
  EXPECT_EQ(wake_up_masks().size(), 2U);
}

// Nothing typed and nothing interrupted: the end, read once, not a loop.
TEST_F(WindowsConsole, AReadOfNothingNotAbortedIsTheEndOfInput) {
  script().reads = {{L""}};
  EXPECT_EQ(read(input_), "");
  EXPECT_EQ(wake_up_masks().size(), 1U);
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
  scripted_windows().conversion_fails_with = ERROR_INSUFFICIENT_BUFFER;
  std::optional<ConsoleError> error;
  EXPECT_EQ(read(input_, &error), std::nullopt);
  EXPECT_EQ(error, ConsoleError::os(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(WindowsConsole, AWriteShowsTheTextAsUtf16) {
  script().writes = {{100}};
  EXPECT_EQ(write("Zo\xC3\xAB\xE2\x80\x99\n"), (Transfer{8, std::nullopt}));
  EXPECT_EQ(scripted_windows().output_units, L"Zo\u00EB\u2019\n");
}

TEST_F(WindowsConsole, AConsoleTakingTextInPiecesGetsItAll) {
  script().writes = {{2}, {1}, {100}};
  EXPECT_EQ(write("abcdef"), (Transfer{6, std::nullopt}));
  EXPECT_EQ(scripted_windows().output_units, L"abcdef");
}

// 4096 bytes a step: the ’ that would straddle the end goes to the next.
TEST_F(WindowsConsole, ALongTextIsCutBeforeACharacter) {
  const std::string text = std::string(4094, 'a') + "\xE2\x80\x99z";
  script().writes = {{5000}};
  EXPECT_EQ(write(text), (Transfer{4094, std::nullopt}));
  EXPECT_EQ(scripted_windows().output_units, std::wstring(4094, L'a'));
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
  scripted_windows().conversion_fails_with = ERROR_NOT_ENOUGH_MEMORY;
  EXPECT_EQ(write("abc\n"), (Transfer{0, ConsoleError::os(ERROR_NOT_ENOUGH_MEMORY)}));
}

// The system's own conversion refuses bytes that are not UTF-8.
TEST_F(WindowsConsole, BytesThatAreNotUtf8AreAFailedWrite) {
  EXPECT_EQ(write("a\xFF\n"), (Transfer{0, ConsoleError::os(ERROR_NO_UNICODE_TRANSLATION)}));
  EXPECT_EQ(scripted_windows().output_units, L"");
}

// The kind a failure report prints for a system error code: the Windows
// file's classification, by the name the report shows. Windows has several
// codes for most kinds.
TEST(WindowsCategory, OfCommonCodesIsPrintedByItsName) {
  const std::pair<DWORD, std::string_view> cases[] = {
      {ERROR_FILE_NOT_FOUND, "NotFound"},
      {ERROR_PATH_NOT_FOUND, "NotFound"},
      {ERROR_ACCESS_DENIED, "PermissionDenied"},
      {ERROR_BROKEN_PIPE, "BrokenPipe"},
      {ERROR_NO_DATA, "BrokenPipe"},
      {ERROR_DISK_FULL, "StorageFull"},
      {ERROR_HANDLE_DISK_FULL, "StorageFull"},
      {ERROR_NOT_ENOUGH_MEMORY, "OutOfMemory"},
      {ERROR_INVALID_PARAMETER, "InvalidInput"},
      {ERROR_OPERATION_ABORTED, "TimedOut"},
      {ERROR_WRITE_PROTECT, "ReadOnlyFilesystem"},
      {WSAECONNRESET, "ConnectionReset"},
      {ERROR_INVALID_HANDLE, "Uncategorized"},
      {ERROR_NO_UNICODE_TRANSLATION, "Uncategorized"},
  };
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(category_name(category_of(static_cast<std::int32_t>(code))), name) << code;
  }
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

  ASSERT_TRUE(trace.starts_with(kBacktraceHeading)) << trace;
  const std::string module = "quorvane_windows_platform_tests.exe!";
  const auto own = trace.find("   0: 0x");
  const auto first = trace.find(module + "quorvane::platform::write_backtrace()+0x");
  const auto caller =
      trace.find(module + "quorvane::platform::test_frames::call_write_backtrace()+0x");
  EXPECT_EQ(own, kBacktraceHeading.size()) << trace;
  EXPECT_NE(first, std::string::npos) << trace;
  EXPECT_NE(caller, std::string::npos) << trace;
  EXPECT_LT(first, caller) << trace;
  // The system's DLLs name theirs the same way.
  EXPECT_NE(trace.find("kernel32.dll!BaseThreadInitThunk+0x"), std::string::npos) << trace;
}

}  // namespace
}  // namespace quorvane::platform
