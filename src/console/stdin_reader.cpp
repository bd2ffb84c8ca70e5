// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/stdin_reader.h"

#include <string_view>

#include "platform/platform.h"

namespace quorvane {

// Hands out input line by line from one block: the bytes from next_ up to end_ are still unread,
// and a new block is fetched only once the two meet, so no leftover is overwritten.
StdinReader::LineRead StdinReader::append_line(LineBuffer& line) {
  LineRead read;
  for (;;) {
    if (next_ == end_) {
      const auto fetched = platform::read_standard_input(block_);
      if (fetched.error) {
        // Bytes appended before the failure stay in `line`, so an error can come with a nonzero
        // count.
        read.error = fetched.error;
        return read;
      }
      if (fetched.count == 0) {
        return read;
      }
      next_ = 0;
      end_ = fetched.count;
    }
    const auto available = std::string_view(block_.data() + next_, end_ - next_);
    const auto line_feed = available.find('\n');
    // With "Y\nN\n" in the block, this takes 2 bytes; the next call starts at "N" without
    // fetching.
    const auto taken =
        line_feed == std::string_view::npos ? available : available.substr(0, line_feed + 1);
    line.append(taken);
    next_ += taken.size();
    read.appended += taken.size();
    if (line_feed != std::string_view::npos) {
      return read;
    }
  }
}

StdinReader& standard_input() {
  static StdinReader reader;
  return reader;
}

}  // namespace quorvane
