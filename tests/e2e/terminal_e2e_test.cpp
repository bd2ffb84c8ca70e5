// The binary on a pseudo-terminal, typed at as a person would: the
// terminal echoes and edits each line itself, and Ctrl+D ends the input.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/dialogue_text.h"

namespace quorvane::e2e {
namespace {

using Clock = std::chrono::steady_clock;

class Terminal {
 public:
  Terminal() {
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      ::unsetenv("QUORVANE_BACKTRACE");
      ::execl(QUORVANE_BINARY, QUORVANE_BINARY, static_cast<char*>(nullptr));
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
    for (const char c : std::string_view(chunk, static_cast<std::size_t>(n))) {
      if (c != '\r') screen_ += c;
    }
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string screen_;
  std::size_t seen_ = 0;
  std::optional<int> status_;
};

TEST(Terminal, TypedSessionWithLineEditingThenCtrlDAtTheRepeatQuestion) {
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
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for("Please tell me your name:\n"));
  terminal.type("\x04");
  EXPECT_EQ(terminal.finish(), 101);
  EXPECT_TRUE(terminal.text().ends_with(
      "Please tell me your name:\n"
      "thread 'main' panicked at src/main:40:42:\n"
      "I was unable to get your name.: Error { kind: UnexpectedEof, message: \"input ended before "
      "an "
      "answer was given\" }\n"
      "note: run with `QUORVANE_BACKTRACE=1` environment variable to display a backtrace\n"))
      << terminal.text();
}

}  // namespace
}  // namespace quorvane::e2e
