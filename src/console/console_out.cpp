// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/console_out.h"

#include <algorithm>

#include "platform/whole_transfer.h"

namespace quorvane {
namespace {

constexpr std::string_view kWriteZeroMessage = "failed to write whole buffer";

// Hands all of `text` to the system, continuing short writes, and says how
// much of it was passed before any failure. A step that moves nothing would
// repeat forever, so it is a failure of its own.
platform::Transfer transfer_all(std::string_view text) {
  platform::Transfer passed = platform::transfer_whole(text, platform::write_standard_output);
  if (!passed.error && passed.count < text.size()) {
    passed.error = ConsoleError::fixed(ErrorCategory::WriteZero, kWriteZeroMessage);
  }
  return passed;
}

}  // namespace

std::optional<ConsoleError> ConsoleOut::write(std::string_view text) {
  const auto last_newline = text.rfind('\n');
  if (last_newline == std::string_view::npos) {
    if (held_ > 0 && buffer_[held_ - 1] == '\n') {
      if (auto error = flush_held()) {
        return error;
      }
    }
    return write_buffered(text);
  }

  const auto lines = text.substr(0, last_newline + 1);
  const auto tail = text.substr(last_newline + 1);
  if (held_ == 0) {
    if (auto error = transfer_all(lines).error) {
      return error;
    }
  } else {
    // Held text goes out together with the lines that complete it.
    if (auto error = write_buffered(lines)) {
      return error;
    }
    if (auto error = flush_held()) {
      return error;
    }
  }
  return write_buffered(tail);
}

std::optional<ConsoleError> ConsoleOut::flush() { return flush_held(); }

std::optional<ConsoleError> ConsoleOut::write_buffered(std::string_view text) {
  if (text.size() > kCapacity - held_) {
    if (auto error = flush_held()) {
      return error;
    }
  }
  if (text.size() >= kCapacity) {
    return transfer_all(text).error;
  }
  std::copy(text.begin(), text.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(held_));
  held_ += text.size();
  return std::nullopt;
}

// The held text leaves the buffer whether or not it was all accepted: what
// was accepted must not be passed to the system twice, and after a failed
// transfer nothing is tried again. A failure ends the program, and the end
// of the process would otherwise write the rest of a line after the report.
std::optional<ConsoleError> ConsoleOut::flush_held() {
  const auto error = transfer_all(held()).error;
  held_ = 0;
  return error;
}

ConsoleOut& standard_output() {
  static ConsoleOut writer;
  return writer;
}

}  // namespace quorvane
