#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string_view>

#include "console/console_error.h"

namespace quorvane {

// The standard-output writer: a line buffer of fixed capacity in front of the
// platform. A write that ends a line passes the line on before it returns;
// text after the last newline waits in the buffer.
class ConsoleOut {
 public:
  static constexpr std::size_t kCapacity = 1024;

  ConsoleOut() = default;
  ConsoleOut(const ConsoleOut&) = delete;
  ConsoleOut& operator=(const ConsoleOut&) = delete;

  // Held for the whole of one message. Recursive, because a failed write
  // ends the process through a path that writes out this same buffer.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock{mutex_}; }

  // Takes one piece of a message. The first failed transfer is returned and
  // nothing more of `text` is written.
  std::optional<ConsoleError> write(std::string_view text);

  // Passes on whatever the buffer holds.
  std::optional<ConsoleError> flush();

 private:
  std::optional<ConsoleError> write_buffered(std::string_view text);
  std::optional<ConsoleError> flush_held();
  [[nodiscard]] std::string_view held() const { return {buffer_.data(), held_}; }

  std::array<char, kCapacity> buffer_{};
  std::size_t held_ = 0;
  std::recursive_mutex mutex_;
};

// The one writer for the process, created on first use.
ConsoleOut& standard_output();

}  // namespace quorvane
