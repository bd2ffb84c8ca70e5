// SPDX-License-Identifier: MIT

// The binary on a pseudo-terminal, typed at as a person would: the
// terminal echoes and edits each line itself, and Ctrl+D ends the input.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_binary.h"
#include "support/dialogue_text.h"
#include "support/failure_report.h"

namespace quorvane::e2e {
namespace {

using Clock = std::chrono::steady_clock;

class Terminal {
 public:
  Terminal() {
    const Target& program = target();
    std::vector<char*> argv;
    for (const auto& argument : program.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      ::unsetenv("QUORVANE_BACKTRACE");
      if (program.windows) {
        // Wine's console edits and echoes lines itself and puts the terminal
        // in raw mode to do so; set it so from the start, or keys typed before
        // Wine gets there are echoed twice and their Enter becomes a line feed.
        termios raw{};
        ::tcgetattr(STDIN_FILENO, &raw);
        ::cfmakeraw(&raw);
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

  void type(std::string_view keys) {
    static_cast<void>(::write(master_, keys.data(), keys.size()));
  }

  // Reads the rest of the screen, then the exit status.
  int finish() {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline && read_some()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = status;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The screen as lines, without the carriage returns the terminal adds.
  [[nodiscard]] const std::string& text() const { return screen_; }

 private:
  bool read_some() {
    pollfd watched{master_, POLLIN, 0};
    if (::poll(&watched, 1, 100) <= 0) return true;
    char chunk[4096];
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n <= 0) return false;  // the program has gone and closed the terminal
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
  std::string screen_;
  std::size_t seen_ = 0;
  std::optional<int> status_;
};

TEST(Terminal, TypedSessionWithLineEditingThenCtrlDAtTheRepeatQuestion) {
  if (target().windows) GTEST_SKIP() << "a Windows console ends input with Ctrl+Z";
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for("Please tell me your name:\n"));
  terminal.type("Tesx\x7Fter\n");  // a typo, erased with backspace
  ASSERT_TRUE(terminal.wait_for("Do you use a Laptop? (Y/N)\n"));
  terminal.type("yes\n");
  ASSERT_TRUE(terminal.wait_for("How many hours do you use your Laptop in a day?\n"));
  terminal.type("3\n");
  for (const std::string_view device : {"Smartphone", "Earphone, Airpod or Headset"}) {
    ASSERT_TRUE(terminal.wait_for("Do you use a " + std::string(device) + "? (Y/N)\n"));
    terminal.type("n\n");
  }
  ASSERT_TRUE(terminal.wait_for("Do you use a Wifi? (Y/N)\n"));
  terminal.type("y\n");
  ASSERT_TRUE(terminal.wait_for("How many hours do you use your Wifi in a day?\n"));
  terminal.type("2\n");
  ASSERT_TRUE(terminal.wait_for("Do you want to calculate your carbon footprint again? (Y/N)\n"));
  terminal.type("\x04");  // Ctrl+D on an empty line: the end of input
  EXPECT_EQ(terminal.finish(), 0);

  const std::string screen = terminal.text();
  // The terminal's own echo of each typed line, the erased typo included,
  // then the program's answer; the program itself saw only "Tester".
  EXPECT_NE(
      screen.find("Please tell me your name:\nTesx\b \bter\n\nDo you use a Laptop? (Y/N)\nyes\n"),
      std::string::npos)
      << screen;
  EXPECT_NE(screen.find(testing::figures("Tester", "95.2", "2284.7998", "833952") +
                        testing::below_advice("Tester")),
            std::string::npos)
      << screen;
  EXPECT_TRUE(screen.ends_with(std::string(testing::kRepeat) + std::string(testing::kFarewell)))
      << screen;
}

TEST(Terminal, CtrlDAtTheNameQuestionIsAFailedRead) {
  if (target().windows) GTEST_SKIP() << "a Windows console ends input with Ctrl+Z";
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for("Please tell me your name:\n"));
  terminal.type("\x04");
  EXPECT_EQ(terminal.finish(), 101);
  EXPECT_TRUE(terminal.text().ends_with(
      "Please tell me your name:\n" +
      testing::failure_report("src/main:40:42",
                              "I was unable to get your name.: " +
                                  testing::error_record("UnexpectedEof", testing::kEndedEarly))))
      << terminal.text();
}

// Under a pseudo-terminal Wine gives the program a real console: input
// arrives through ReadConsoleW as UTF-16, output leaves through WriteConsoleW.
TEST(Terminal, WindowsConsoleTypedSessionWithANonAsciiName) {
  if (!target().windows) GTEST_SKIP() << "for the Windows build";
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for("Please tell me your name:\n", std::chrono::seconds(60)));
  terminal.type("Zo\xC3\xAB\r");
  for (const std::string_view device : {"Laptop", "Smartphone", "Earphone, Airpod or Headset"}) {
    ASSERT_TRUE(terminal.wait_for("Do you use a " + std::string(device) + "? (Y/N)\n"))
        << terminal.text();
    terminal.type(device == "Laptop" ? "y\r" : "n\r");
    if (device == "Laptop") {
      ASSERT_TRUE(terminal.wait_for("How many hours do you use your Laptop in a day?\n"));
      terminal.type("24\r");
    }
  }
  ASSERT_TRUE(terminal.wait_for("Do you use a Wifi? (Y/N)\n"));
  terminal.type("n\r");
  ASSERT_TRUE(terminal.wait_for("Zo\xC3\xAB, your hourly carbon emissions is 672 gCO2e.\n"))
      << terminal.text();
  ASSERT_TRUE(terminal.wait_for("Do you want to calculate your carbon footprint again? (Y/N)\n"));
  terminal.type("n\r");
  ASSERT_TRUE(terminal.wait_for("Thank you so much for using Quorvane."));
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

}  // namespace
}  // namespace quorvane::e2e
