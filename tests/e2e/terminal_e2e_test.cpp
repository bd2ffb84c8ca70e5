// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The binary on a pseudo-terminal, typed at as a person would: the
// terminal echoes and edits each line itself, and Ctrl+D ends the input.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "answers/reply_failures.h"
#include "e2e/run_binary.h"
#include "support/dialogue_text.h"
#include "support/failure_report.h"

namespace quorvane::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// What a terminal shows for the bytes a program sent it, line by line: the
// few controls Wine's console uses to redraw a line (carriage return,
// backspace, cursor forward and back, erase to the end of the line) are
// carried out; every other escape sequence is dropped. A line ends with a
// line feed; the characters of a line are kept whole, however many bytes
// of UTF-8 each takes.
class ScreenModel {
 public:
  void feed(std::string_view bytes) {
    for (const char byte : bytes) take(byte);
  }

  [[nodiscard]] std::string text() const {
    std::string shown;
    for (std::size_t row = 0; row < lines_.size(); ++row) {
      if (row > 0) shown += '\n';
      for (const std::string& cell : lines_[row]) shown += cell;
    }
    return shown;
  }

 private:
  using Line = std::vector<std::string>;

  void take(char byte) {
    const auto unit = static_cast<unsigned char>(byte);
    if (!escape_.empty()) {
      escape_ += byte;
      const bool introduced = escape_.size() > 2 || byte == '[';
      const bool final = escape_.size() > 2 && unit >= 0x40 && unit <= 0x7E;
      if (final) control(escape_);
      if (final || !introduced) escape_.clear();
      return;
    }
    if ((unit & 0xC0) == 0x80 && !pending_.empty()) {
      pending_ += byte;
      if (pending_.size() == expected_) put(std::exchange(pending_, {}));
      return;
    }
    if (byte == '\x1b') {
      escape_ = byte;
    } else if (byte == '\r') {
      column_ = 0;
    } else if (byte == '\n') {
      ++row_;
      column_ = 0;
      line();
    } else if (byte == '\b') {
      column_ = column_ > 0 ? column_ - 1 : 0;
    } else if (unit >= 0xC0) {
      pending_ = byte;
      expected_ = unit >= 0xF0 ? 4 : unit >= 0xE0 ? 3 : 2;
    } else if (unit >= 0x20) {
      put(std::string(1, byte));
    }
  }

  // CSI n C (forward), CSI n D (back), CSI K (erase to the end of the line).
  void control(const std::string& sequence) {
    const char final = sequence.back();
    std::size_t count = 1;
    const std::string digits = sequence.substr(2, sequence.size() - 3);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
      count = std::stoul(digits);
    }
    if (final == 'C') column_ += count;
    if (final == 'D') column_ = column_ > count ? column_ - count : 0;
    if (final == 'K' && (digits.empty() || digits == "0") && column_ < line().size()) {
      line().resize(column_);
    }
  }

  void put(std::string character) {
    Line& current = line();
    if (current.size() < column_ + 1) current.resize(column_ + 1, " ");
    current[column_++] = std::move(character);
  }

  Line& line() {
    if (lines_.size() < row_ + 1) lines_.resize(row_ + 1);
    return lines_[row_];
  }

  std::vector<Line> lines_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  std::string escape_;
  std::string pending_;
  std::size_t expected_ = 0;
};

class Terminal {
 public:
  Terminal() {
    const Target& program = target();
    std::vector<char*> argv;
    for (const auto& argument : program.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // Wide enough that Wine's console, which takes the terminal's width,
    // wraps none of the program's lines.
    winsize size{50, 200, 0, 0};
    pid_ = ::forkpty(&master_, nullptr, nullptr, program.windows ? &size : nullptr);
    if (pid_ == 0) {
      ::unsetenv("QUORVANE_BACKTRACE");
      if (program.windows) {
        // Wine's console edits and echoes lines itself and puts the terminal
        // in raw mode to do so; set it so from the start, or keys typed before
        // Wine gets there are echoed twice and their Enter becomes a line feed.
        termios raw{};
        ::tcgetattr(STDIN_FILENO, &raw);
        ::cfmakeraw(&raw);
        // And no suspend key, so that a typed Ctrl+Z reaches the console
        // as a key, whatever Wine makes of the terminal's signals: left
        // on, the terminal itself would take it as SIGTSTP.
        raw.c_cc[VSUSP] = _POSIX_VDISABLE;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      }
      ::execv(program.launcher.c_str(), argv.data());
      ::_exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads the screen until it holds `text` after what was seen before.
  bool wait_for(std::string_view text, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + timeout;
    while (screen_.find(text, seen_) == std::string::npos) {
      if (Clock::now() > deadline || !read_some()) return false;
    }
    seen_ = screen_.find(text, seen_) + text.size();
    return true;
  }

  // Sends every key, or fails the test: a key that never reached the
  // terminal would only show later as a question left waiting.
  void type(std::string_view keys) {
    while (!keys.empty()) {
      const ssize_t sent = ::write(master_, keys.data(), keys.size());
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) {
        ADD_FAILURE() << "typing into the terminal failed: " << std::strerror(errno);
        return;
      }
      keys.remove_prefix(static_cast<std::size_t>(sent));
    }
  }

  // Reads the rest of the screen, then the exit status.
  int finish() {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline && read_some()) {
    }
    // A program still running well after that (waiting for input that will
    // not come) has failed the test; it is stopped rather than waited for.
    const auto reap_by = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
      if (Clock::now() > reap_by) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    status_ = status;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The screen as lines, without the carriage returns the terminal adds.
  [[nodiscard]] const std::string& text() const { return screen_; }

  // The screen as the terminal shows it, once Wine's console has redrawn
  // its lines.
  [[nodiscard]] std::string shown() const {
    ScreenModel model;
    model.feed(received_);
    return model.text();
  }

 private:
  bool read_some() {
    pollfd watched{master_, POLLIN, 0};
    if (::poll(&watched, 1, 100) <= 0) return true;
    char chunk[4096];
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n <= 0) return false;  // the program has gone and closed the terminal
    received_.append(chunk, static_cast<std::size_t>(n));
    screen_.append(chunk, static_cast<std::size_t>(n));
    clean_screen();
    return true;
  }

  // Carriage returns out, and the cursor and erase sequences of Wine's
  // console: what remains is the text as it reads on the screen.
  void clean_screen() {
    static const std::regex kEscapes("\x1b\\[[0-9;?]*[A-Za-z]|\r");
    screen_ = std::regex_replace(screen_, kEscapes, "");
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string received_;  // every byte, as the terminal got it
  std::string screen_;
  std::size_t seen_ = 0;
  std::optional<int> status_;
};

constexpr auto kQuestionBound = std::chrono::seconds(10);
constexpr auto kFirstStart = std::chrono::seconds(60);  // Wine may still be making its prefix

// A text the program shows (a question, most often), then the keys typed
// once it is on the screen.
struct TypedAnswer {
  std::string shown;
  std::string keys;
  std::chrono::seconds bound = kQuestionBound;
};

// Types each answer once its text is on the screen, in turn; fails, saying
// which text did not come and what the screen showed, at the first that
// does not come within its bound.
::testing::AssertionResult answer_in_turn(Terminal& terminal,
                                          const std::vector<TypedAnswer>& answers) {
  for (const TypedAnswer& answer : answers) {
    if (!terminal.wait_for(answer.shown, answer.bound)) {
      return ::testing::AssertionFailure() << "\"" << answer.shown << "\" did not come within "
                                           << answer.bound.count() << " s; the screen:\n"
                                           << terminal.shown();
    }
    terminal.type(answer.keys);
  }
  return ::testing::AssertionSuccess();
}

std::string question(std::string_view text) { return std::string(text.substr(1)); }

TEST(Terminal, TypedSessionWithLineEditingThenCtrlDAtTheRepeatQuestion) {
  if (target().emulated)
    GTEST_SKIP() << "under qemu-user the child forked for the terminal never reaches exec";
  if (target().windows) GTEST_SKIP() << "a Windows console ends input with Ctrl+Z";
  Terminal terminal;
  using testing::device_question;
  using testing::hours_prompt;
  ASSERT_TRUE(answer_in_turn(
      terminal,
      {
          {std::string(testing::kNameQuestion), "Tesx\x7Fter\n"},  // a typo, erased with backspace
          {question(device_question("Laptop")), "yes\n"},
          {question(hours_prompt("Laptop")), "3\n"},
          {question(device_question("Smartphone")), "n\n"},
          {question(device_question("Earphone, Airpod or Headset")), "n\n"},
          {question(device_question("Wifi")), "y\n"},
          {question(hours_prompt("Wifi")), "2\n"},
          // Ctrl+D on an empty line: the end of input
          {question(testing::kRepeat), "\x04"},
      }));
  EXPECT_EQ(terminal.finish(), 0);

  const std::string screen = terminal.text();
  // The terminal's own echo of each typed line, the erased typo included,
  // then the program's answer; the program itself saw only "Tester".
  EXPECT_NE(screen.find(std::string(testing::kNameQuestion) + "Tesx\b \bter\n" +
                        testing::device_question("Laptop") + "yes\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find(testing::figures("Tester", "95.2", "2284.7998", "833952") +
                        testing::below_advice("Tester")),
            std::string::npos)
      << screen;
  EXPECT_TRUE(screen.ends_with(std::string(testing::kRepeat) + std::string(testing::kFarewell)))
      << screen;
}

// The key that ends the input, alone at the name question: the name cannot
// be read, and that is a failure.
struct EndOfInputKey {
  std::string_view name;
  bool windows;  // the Windows build's console, or a POSIX terminal
  std::string_view key;
};

class EndOfInputAtTheNameQuestion : public ::testing::TestWithParam<EndOfInputKey> {};

TEST_P(EndOfInputAtTheNameQuestion, IsAFailedRead) {
  const EndOfInputKey& end = GetParam();
  if (target().windows != end.windows)
    GTEST_SKIP() << (end.windows ? "for the Windows build"
                                 : "a Windows console ends input with Ctrl+Z");
  if (target().emulated)
    GTEST_SKIP() << "under qemu-user the child forked for the terminal never reaches exec";
  Terminal terminal;
  ASSERT_TRUE(answer_in_turn(
      terminal, {{std::string(testing::kNameQuestion), std::string(end.key), kFirstStart}}));
  EXPECT_EQ(terminal.finish(), 101);
  EXPECT_TRUE(terminal.shown().ends_with(
      std::string(testing::kNameQuestion) +
      testing::failure_report(kReadFailures.name,
                              testing::error_record("UnexpectedEof", testing::kEndedEarly))))
      << terminal.shown();
}

INSTANTIATE_TEST_SUITE_P(Keys, EndOfInputAtTheNameQuestion,
                         ::testing::Values(EndOfInputKey{"CtrlDAtAPosixTerminal", false, "\x04"},
                                           // With the terminal's suspend key off, the console ends
                                           // the read there, as Windows' own console does.
                                           EndOfInputKey{"CtrlZAtAWindowsConsole", true, "\x1A"}),
                         [](const ::testing::TestParamInfo<EndOfInputKey>& key) {
                           return std::string(key.param.name);
                         });

// Under a pseudo-terminal Wine gives the program a real console: input
// arrives through ReadConsoleW as UTF-16, output leaves through WriteConsoleW.
TEST(Terminal, WindowsConsoleTypedSessionWithANonAsciiName) {
  if (!target().windows) GTEST_SKIP() << "for the Windows build";
  Terminal terminal;
  using testing::device_question;
  ASSERT_TRUE(answer_in_turn(terminal,
                             {
                                 {std::string(testing::kNameQuestion), "Zo\xC3\xAB\r", kFirstStart},
                                 {question(device_question("Laptop")), "y\r"},
                                 {question(testing::hours_prompt("Laptop")), "24\r"},
                                 {question(device_question("Smartphone")), "n\r"},
                                 {question(device_question("Earphone, Airpod or Headset")), "n\r"},
                                 {question(device_question("Wifi")), "n\r"},
                                 {testing::hourly_line("Zo\xC3\xAB", "672"), ""},
                                 {question(testing::kRepeat), "n\r"},
                                 {std::string(testing::kFarewell), ""},
                             }));
  EXPECT_EQ(terminal.finish(), 0);
  // 672 an hour: the Around advice, by name, with its U+2019. The console
  // wraps at 80 columns, so the text is read with its line breaks taken out.
  std::string flat = terminal.text();
  std::erase(flat, '\n');
  EXPECT_NE(flat.find("Dear Zo\xC3\xAB,Your carbon footprint is around the global average."),
            std::string::npos)
      << flat;
  EXPECT_NE(flat.find("there\xE2\x80\x99s always room for improvement"), std::string::npos);
}

// Ctrl+Z typed at a Wine console, with the terminal's suspend key off: the
// console ends the read there (the program asks it to), and the program
// reads it as Windows' own console delivers it.
class WindowsCtrlZ : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!target().windows) GTEST_SKIP() << "for the Windows build";
  }

  // Answers No for every device, the name already given.
  void no_devices() {
    for (const std::string_view device : testing::kDevices) {
      ASSERT_TRUE(terminal.wait_for(testing::device_question(device).substr(1)))
          << terminal.shown();
      terminal.type("n\r");
    }
  }

  Terminal terminal;
};

TEST_F(WindowsCtrlZ, AloneAtTheRepeatQuestionIsANo) {
  ASSERT_TRUE(terminal.wait_for(testing::kNameQuestion, kFirstStart));
  terminal.type("Tester\r");
  no_devices();
  ASSERT_TRUE(terminal.wait_for(testing::kRepeat));
  terminal.type("\x1A");
  ASSERT_TRUE(terminal.wait_for(testing::kFarewell)) << terminal.shown();
  EXPECT_EQ(terminal.finish(), 0);
  EXPECT_TRUE(
      terminal.shown().ends_with(std::string(testing::kRepeat) + std::string(testing::kFarewell)))
      << terminal.shown();
}

TEST_F(WindowsCtrlZ, TextBeforeItGoesOnWithTheNextRead) {
  ASSERT_TRUE(terminal.wait_for(testing::kNameQuestion, kFirstStart));
  terminal.type("Te\x1A");
  // Long enough for the console to end that read and the program to start
  // the next one.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  terminal.type("ster\r");
  no_devices();
  ASSERT_TRUE(terminal.wait_for(testing::hourly_line("Tester", "0"))) << terminal.shown();
}

TEST_F(WindowsCtrlZ, YesThenCtrlZThenEnterIsAYes) {
  ASSERT_TRUE(terminal.wait_for(testing::kNameQuestion, kFirstStart));
  terminal.type("Tester\r");
  ASSERT_TRUE(terminal.wait_for(testing::device_question("Laptop").substr(1)));
  terminal.type("yes\x1A");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  terminal.type("\r");
  // A yes asks for the hours; anything else would ask about the laptop again.
  ASSERT_TRUE(terminal.wait_for(testing::hours_prompt("Laptop").substr(1))) << terminal.shown();
  EXPECT_EQ(terminal.shown().find(testing::kInvalid), std::string::npos) << terminal.shown();
}

}  // namespace
}  // namespace quorvane::e2e
