// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/console_error.h"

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

  // Held for the whole of one message, and while the end of the process
  // writes out what is held. Never held when the process ends: a message
  // whose write failed lets go of it before the failure is reported, so the
  // end of the process can take it again.
  [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock{mutex_}; }

  // Takes one piece of a message. The first failed transfer is returned and
  // nothing more of `text` is written.
  [[nodiscard]] std::optional<ConsoleError> write(std::string_view text);

  // Passes on whatever the buffer holds.
  [[nodiscard]] std::optional<ConsoleError> flush();

 private:
  [[nodiscard]] std::optional<ConsoleError> write_buffered(std::string_view text);
  [[nodiscard]] std::optional<ConsoleError> flush_held();
  [[nodiscard]] std::string_view held() const { return {buffer_.data(), held_}; }

  std::array<char, kCapacity> buffer_{};
  std::size_t held_ = 0;
  std::mutex mutex_;
};

// The one writer for the process, created on first use.
ConsoleOut& standard_output();

}  // namespace quorvane
