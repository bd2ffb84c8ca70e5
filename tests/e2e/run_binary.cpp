// SPDX-License-Identifier: MIT

#include "e2e/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quorvane::e2e {
namespace {

using Clock = std::chrono::steady_clock;

std::string temporary_path(const char* stem) {
  const char* directory = std::getenv("TMPDIR");
  std::string path = std::string(directory ? directory : "/tmp") + "/" + stem + "XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return path;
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

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the child stopped reading
    done += static_cast<std::size_t>(n);
  }
}

// In the child: put `fd` at `target`, or close `target` when fd < 0.
void place(int fd, int target) {
  if (fd < 0) {
    ::close(target);
  } else if (fd != target) {
    ::dup2(fd, target);
    ::close(fd);
  }
}

}  // namespace

const Target& target() {
  static const Target chosen = [] {
    const char* windows_dir = std::getenv("QUORVANE_E2E_WINDOWS_DIR");
#if !defined(QUORVANE_WINE64)
    windows_dir = nullptr;  // built without the Windows suite
#define QUORVANE_WINE64 ""
#endif
    if (windows_dir == nullptr) {
      return Target{QUORVANE_BINARY, {QUORVANE_BINARY}, false};
    }
    // Every Wine started from here shares one quiet prefix beside the build.
    const std::string dir = windows_dir;
    ::setenv("WINEPREFIX", (dir + "/../wineprefix").c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    return Target{QUORVANE_WINE64, {QUORVANE_WINE64, dir + "/quorvane.exe"}, true};
  }();
  return chosen;
}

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
  // A child that writes to a pipe nobody reads must see EPIPE, as a user's would.
  ::signal(SIGPIPE, SIG_IGN);

  const std::string error_path = temporary_path("quorvane-err-");
  const std::string input_path = temporary_path("quorvane-in-");
  const std::string output_path = temporary_path("quorvane-out-");
  write_file(input_path, options.input);

  int input_pipe[2] = {-1, -1};
  int output_pipe[2] = {-1, -1};
  if (options.input_kind == Input::Pipe && ::pipe2(input_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  if ((options.output_kind == Output::Pipe || options.output_kind == Output::ReaderGone) &&
      ::pipe2(output_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  if (options.output_kind == Output::ReaderGone) {
    ::close(output_pipe[0]);
    output_pipe[0] = -1;
  }

  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    int in = -1;
    switch (options.input_kind) {
      case Input::Pipe: in = ::dup(input_pipe[0]); break;
      case Input::File:
        in = ::open(options.input_file.value_or(input_path).c_str(), O_RDONLY);
        break;
      case Input::Directory: in = ::open("/", O_RDONLY | O_DIRECTORY); break;
      case Input::Closed: break;
    }
    int out = -1;
    switch (options.output_kind) {
      case Output::Pipe:
      case Output::ReaderGone: out = ::dup(output_pipe[1]); break;
      case Output::File: out = ::open(output_path.c_str(), O_WRONLY | O_TRUNC); break;
      case Output::DevFull: out = ::open("/dev/full", O_WRONLY); break;
      case Output::DevNull: out = ::open("/dev/null", O_WRONLY); break;
      case Output::Closed: break;
    }
    const int err = ::open(error_path.c_str(), O_WRONLY | O_TRUNC);
    if (options.non_blocking_late_input) {
      ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) | O_NONBLOCK);
    }
    place(in, STDIN_FILENO);
    place(out, STDOUT_FILENO);
    place(err, STDERR_FILENO);
    ::signal(SIGPIPE, SIG_DFL);
    if (options.backtrace_variable) {
      ::setenv("QUORVANE_BACKTRACE", options.backtrace_variable->c_str(), 1);
    } else {
      ::unsetenv("QUORVANE_BACKTRACE");
    }
    if (options.address_space_limit) {
      const rlimit limit{static_cast<rlim_t>(*options.address_space_limit),
                         static_cast<rlim_t>(*options.address_space_limit)};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (options.data_segment_limit) {
      const rlimit limit{static_cast<rlim_t>(*options.data_segment_limit),
                         static_cast<rlim_t>(*options.data_segment_limit)};
      ::setrlimit(RLIMIT_DATA, &limit);
    }
    std::vector<char*> argv;
    for (const auto& argument : program.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    for (const auto& argument : options.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program.launcher.c_str(), argv.data());
    ::_exit(127);
  }

  std::thread feeder;
  if (options.input_kind == Input::Pipe) {
    ::close(input_pipe[0]);
    feeder = std::thread([fd = input_pipe[1], &options] {
      if (options.non_blocking_late_input) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
      write_all(fd, options.input);
      ::close(fd);
    });
  }
  if (output_pipe[1] >= 0) ::close(output_pipe[1]);

  Result result;
  auto last_output = start;
  const auto deadline = start + options.timeout;
  int status = 0;
  rusage usage{};
  bool reaped = false;
  char chunk[65536];
  while (!reaped) {
    if (output_pipe[0] >= 0) {
      pollfd watched{output_pipe[0], POLLIN, 0};
      ::poll(&watched, 1, 20);
      const ssize_t n = ::read(output_pipe[0], chunk, sizeof chunk);
      if (n > 0) {
        result.output.append(chunk, static_cast<std::size_t>(n));
        last_output = Clock::now();
      } else if (n == 0) {
        ::close(output_pipe[0]);
        output_pipe[0] = -1;
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (::wait4(child, &status, WNOHANG, &usage) == child) {
      reaped = true;
    } else if (Clock::now() > deadline) {
      result.timed_out = true;
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      reaped = true;
    }
  }
  const auto end = Clock::now();
  if (output_pipe[0] >= 0) {
    for (ssize_t n; (n = ::read(output_pipe[0], chunk, sizeof chunk)) > 0;) {
      result.output.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(output_pipe[0]);
  }
  if (feeder.joinable()) feeder.join();

  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.peak_resident_kib = usage.ru_maxrss;
  if (options.output_kind == Output::File) result.output = slurp(output_path);
  result.error_output = slurp(error_path);
  result.elapsed = end - start;
  result.quiet_before_exit = end - last_output;
  ::unlink(error_path.c_str());
  ::unlink(input_path.c_str());
  ::unlink(output_path.c_str());
  return result;
}

}  // namespace quorvane::e2e
