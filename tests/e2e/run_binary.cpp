// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "e2e/run_binary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

extern char** environ;  // POSIX defines it, but no header need declare it

namespace quorvane::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kBacktraceVariable = "QUORVANE_BACKTRACE";

[[noreturn]] void fail(const char* what, int error = errno) {
  throw std::system_error(error, std::generic_category(), what);
}

// A file of the test's own under TMPDIR, removed when the run is over,
// whichever way it ends.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view stem) {
    const char* directory = std::getenv("TMPDIR");
    path_ = std::string(directory ? directory : "/tmp") + "/" + std::string(stem) + "XXXXXX";
    const int fd = ::mkstemp(path_.data());
    if (fd < 0) fail("mkstemp");
    ::close(fd);
  }
  ~TemporaryFile() { ::unlink(path_.c_str()); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One end of a pipe, closed when it goes out of scope unless closed before.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  void reset(int fd) {
    close();
    fd_ = fd;
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool open() const { return fd_ >= 0; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Hands the descriptor over to whoever closes it next.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

struct Pipe {
  Descriptor read;
  Descriptor write;
};

void open_pipe(Pipe& pipe) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe2");
  pipe.read.reset(ends[0]);
  pipe.write.reset(ends[1]);
}

// The child, killed and reaped if the run stops before it has ended.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Reaps the child if it has ended (or, with `block`, once it has).
  bool reap(bool block, int& status, rusage& usage) {
    if (::wait4(pid_, &status, block ? 0 : WNOHANG, &usage) != pid_) return false;
    pid_ = -1;
    return true;
  }
  void kill() const { ::kill(pid_, SIGKILL); }
  [[nodiscard]] pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// What posix_spawn does in the child before the program starts: its
// standard streams and signals. Nothing runs in the child between the
// spawn and the exec but the C library's own steps.
class SpawnPlan {
 public:
  SpawnPlan() {
    if (const int error = ::posix_spawn_file_actions_init(&actions_); error != 0) {
      fail("posix_spawn_file_actions_init", error);
    }
    if (const int error = ::posix_spawnattr_init(&attributes_); error != 0) {
      ::posix_spawn_file_actions_destroy(&actions_);
      fail("posix_spawnattr_init", error);
    }
  }
  ~SpawnPlan() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnPlan(const SpawnPlan&) = delete;
  SpawnPlan& operator=(const SpawnPlan&) = delete;

  void put(int fd, int target) { check(::posix_spawn_file_actions_adddup2(&actions_, fd, target)); }
  void open(int target, const std::string& path, int flags) {
    check(::posix_spawn_file_actions_addopen(&actions_, target, path.c_str(), flags, 0));
  }
  void close(int target) { check(::posix_spawn_file_actions_addclose(&actions_, target)); }

  // The program sees EPIPE where this process ignores SIGPIPE, so SIGPIPE
  // is reset to its default, as a user's shell starts a program; and no
  // signal is blocked.
  void default_signals() {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    check(::posix_spawnattr_setsigdefault(&attributes_, &defaults));
    check(::posix_spawnattr_setsigmask(&attributes_, &none));
    check(::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
  }

  pid_t spawn(const std::string& path, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment) {
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    pid_t pid = 0;
    if (const int error =
            ::posix_spawn(&pid, path.c_str(), &actions_, &attributes_, argv.data(), envp.data());
        error != 0) {
      fail(path.c_str(), error);
    }
    return pid;
  }

 private:
  static void check(int error) {
    if (error != 0) fail("posix_spawn setup", error);
  }
  static std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (const auto& text : texts) result.push_back(const_cast<char*>(text.c_str()));
    result.push_back(nullptr);
    return result;
  }

  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

// This process's environment, with QUORVANE_BACKTRACE as the test sets it.
std::vector<std::string> child_environment(const std::optional<std::string>& backtrace) {
  std::vector<std::string> environment;
  const std::string prefix = std::string(kBacktraceVariable) + "=";
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with(prefix)) environment.emplace_back(*entry);
  }
  if (backtrace) environment.push_back(prefix + *backtrace);
  return environment;
}

std::string limit_argument(const std::optional<long>& limit) {
  return limit ? std::to_string(*limit) : std::string("-");
}

std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Whether the process is asleep, waiting for something (Linux's /proc).
bool is_waiting(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state follows the command's name, which is in parentheses.
  const std::size_t name_end = line.rfind(") ");
  return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'S';
}

}  // namespace

const Target& target() {
  static const Target chosen = [] {
    const char* windows_dir = std::getenv("QUORVANE_E2E_WINDOWS_DIR");
    if (windows_dir == nullptr) {
#if defined(QUORVANE_EMULATOR)
      // The emulator's command line, its words separated by commas.
      std::vector<std::string> words;
      std::string_view rest = QUORVANE_EMULATOR;
      for (std::size_t end; (end = rest.find(',')) != std::string_view::npos;
           rest.remove_prefix(end + 1)) {
        words.emplace_back(rest.substr(0, end));
      }
      words.emplace_back(rest);
      words.emplace_back(QUORVANE_BINARY);
      return Target{words.front(), words, false, true};
#else
      return Target{QUORVANE_BINARY, {QUORVANE_BINARY}};
#endif
    }
    // The build's script that starts Wine as the suite does.
    const std::string wine = std::string(windows_dir) + "/wine";
    return Target{wine, {wine, std::string(windows_dir) + "/quorvane.exe"}, true, false};
  }();
  return chosen;
}

namespace {

// The Windows suite needs a machine that can start Wine's loader: some
// kernels cannot run 32-bit x86 programs at all, and wine32's loader is
// one. There the build's script says so and exits 77, and every test of
// the suite is skipped (ctest's skip) with its words, before any of it
// runs.
class WineStarts : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!target().windows) return;
    std::string answer;
    int status = -1;
    if (FILE* pipe = ::popen((target().launcher + " --version 2>&1").c_str(), "r")) {
      char chunk[512];
      for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        answer.append(chunk, n);
      }
      status = ::pclose(pipe);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != kSkipped) return;
    std::fputs(answer.c_str(), stdout);
    std::fflush(stdout);
    std::_Exit(kSkipped);
  }
  static constexpr int kSkipped = 77;
};

[[maybe_unused]] const auto* const kWineStarts =
    ::testing::AddGlobalTestEnvironment(new WineStarts);

}  // namespace

std::string windows_system_text(int code) {
  const std::string helper =
      std::string(std::getenv("QUORVANE_E2E_WINDOWS_DIR")) + "/quorvane_system_text.exe";
  const std::string command = target().launcher + " " + helper + " " + std::to_string(code);
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[512];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
    ::pclose(pipe);
  }
  return text;
}

Result run_quorvane(const Options& options) {
  const Target& program = target();
  // A write to a pipe whose reader has gone must fail here with EPIPE, not
  // end the test.
  ::signal(SIGPIPE, SIG_IGN);

  SpawnPlan plan;
  plan.default_signals();

  std::optional<TemporaryFile> input_file;
  Pipe input_pipe;
  switch (options.input_kind) {
    case Input::Pipe:
      open_pipe(input_pipe);
      if (options.non_blocking_late_input) {
        // A file status flag: the child's copy of the read end shares it.
        ::fcntl(input_pipe.read.get(), F_SETFL,
                ::fcntl(input_pipe.read.get(), F_GETFL) | O_NONBLOCK);
      }
      plan.put(input_pipe.read.get(), STDIN_FILENO);
      break;
    case Input::File:
      if (options.input_file) {
        plan.open(STDIN_FILENO, *options.input_file, O_RDONLY);
      } else {
        input_file.emplace("quorvane-in-");
        write_file(input_file->path(), options.input);
        plan.open(STDIN_FILENO, input_file->path(), O_RDONLY);
      }
      break;
    case Input::Directory: plan.open(STDIN_FILENO, "/", O_RDONLY | O_DIRECTORY); break;
    case Input::Closed: plan.close(STDIN_FILENO); break;
  }

  std::optional<TemporaryFile> output_file;
  Pipe output_pipe;
  switch (options.output_kind) {
    case Output::Pipe: open_pipe(output_pipe); break;
    case Output::ReaderGone:
      open_pipe(output_pipe);
      output_pipe.read.close();
      break;
    case Output::File:
      output_file.emplace("quorvane-out-");
      plan.open(STDOUT_FILENO, output_file->path(), O_WRONLY | O_TRUNC);
      break;
    case Output::DevFull: plan.open(STDOUT_FILENO, "/dev/full", O_WRONLY); break;
    case Output::DevNull: plan.open(STDOUT_FILENO, "/dev/null", O_WRONLY); break;
    case Output::Closed: plan.close(STDOUT_FILENO); break;
  }
  if (output_pipe.write.open()) plan.put(output_pipe.write.get(), STDOUT_FILENO);

  const TemporaryFile error_file("quorvane-err-");
  plan.open(STDERR_FILENO, error_file.path(), O_WRONLY | O_TRUNC);

  // Limits go through a small launcher that sets them on itself and then
  // executes the program, as posix_spawn cannot set them.
  std::string path = program.launcher;
  std::vector<std::string> arguments;
  if (options.address_space_limit || options.data_segment_limit) {
    path = QUORVANE_LIMITED_START;
    arguments = {path, limit_argument(options.address_space_limit),
                 limit_argument(options.data_segment_limit), program.launcher};
  }
  arguments.insert(arguments.end(), program.arguments.begin(), program.arguments.end());
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());

  const auto start = Clock::now();
  Child child(plan.spawn(path, arguments, child_environment(options.backtrace_variable)));
  const pid_t pid = child.pid();

  // One thread feeds the input and reads the output, both without blocking,
  // as the program takes and gives them. (A second thread would be simpler,
  // but qemu-user hangs starting a thread after a spawn.)
  Descriptor& feed = input_pipe.write;
  std::string_view unfed = options.input;
  if (feed.open()) {
    input_pipe.read.close();
    ::fcntl(feed.get(), F_SETFL, ::fcntl(feed.get(), F_GETFL) | O_NONBLOCK);
    if (unfed.empty()) feed.close();
  }
  output_pipe.write.close();

  Result result;
  const auto take = [&](std::string_view piece) {
    if (options.on_output) {
      options.on_output(piece);
    } else {
      result.output.append(piece);
    }
  };
  bool any_output = false;
  auto last_output = start;
  const auto deadline = start + options.timeout;
  int status = 0;
  rusage usage{};
  char chunk[65536];
  for (bool reaped = false; !reaped;) {
    // A late input waits until the program has asked its question and is
    // itself waiting, its first read having found nothing there.
    const bool feeding =
        feed.open() && (!options.non_blocking_late_input || (any_output && is_waiting(pid)));
    std::array<pollfd, 2> watched{};
    pollfd& output = watched[0];
    pollfd& input = watched[1];
    output = {output_pipe.read.open() ? output_pipe.read.get() : -1, POLLIN, 0};
    input = {feeding ? feed.get() : -1, POLLOUT, 0};  // a negative descriptor is not watched
    ::poll(watched.data(), watched.size(), 20);
    if ((output.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = ::read(output.fd, chunk, sizeof chunk);
      if (n > 0) {
        take({chunk, static_cast<std::size_t>(n)});
        any_output = true;
        last_output = Clock::now();
      } else if (n == 0) {
        output_pipe.read.close();
      }
    }
    if ((input.revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = ::write(input.fd, unfed.data(), unfed.size());
      if (n > 0) unfed.remove_prefix(static_cast<std::size_t>(n));
      // All of it given, or the program stopped reading.
      if (unfed.empty() || (n < 0 && errno != EAGAIN && errno != EINTR)) feed.close();
    }
    reaped = child.reap(false, status, usage);
    if (!reaped && Clock::now() > deadline) {
      result.timed_out = true;
      child.kill();
      reaped = child.reap(true, status, usage);
    }
  }
  const auto end = Clock::now();
  if (output_pipe.read.open()) {
    for (ssize_t n; (n = ::read(output_pipe.read.get(), chunk, sizeof chunk)) > 0;) {
      take({chunk, static_cast<std::size_t>(n)});
    }
  }

  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.peak_resident_kib = usage.ru_maxrss;
  if (output_file) result.output = slurp(output_file->path());
  result.error_output = slurp(error_file.path());
  result.elapsed = end - start;
  result.quiet_before_exit = end - last_output;
  return result;
}

}  // namespace quorvane::e2e
