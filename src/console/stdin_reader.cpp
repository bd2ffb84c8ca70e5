// SPDX-License-Identifier: MIT

#include "console/stdin_reader.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <span>
#include <string_view>

#include "console/process_end.h"
#include "platform/platform.h"

namespace quorvane {
namespace {

// Says which allocation failed and stops. Nothing more can be allocated, so
// the text is put together in place.
[[noreturn]] void abort_out_of_memory(std::size_t requested) {
  constexpr std::string_view kBefore = "memory allocation of ";
  constexpr std::string_view kAfter = " bytes failed";
  std::array<char, 64> text{};
  char* end = std::copy(kBefore.begin(), kBefore.end(), text.begin());
  end = std::to_chars(end, text.end(), requested).ptr;
  end = std::copy(kAfter.begin(), kAfter.end(), end);
  abort_immediately({text.data(), static_cast<std::size_t>(end - text.data())});
}

// A line may be as long as memory allows. Growing it here, rather than
// letting the string do it, names the size that could not be had.
void append_or_abort(std::string& line, std::string_view bytes) {
  const std::size_t needed = line.size() + bytes.size();
  if (needed > line.capacity()) {
    const std::size_t grown = std::max(needed, 2 * line.capacity());
    try {
      line.reserve(grown);
    } catch (const std::bad_alloc&) {
      abort_out_of_memory(grown);
    }
  }
  line.append(bytes);
}

}  // namespace

StdinReader::LineRead StdinReader::append_line(std::string& line) {
  LineRead read;
  for (;;) {
    if (next_ == end_) {
      const auto fetched = platform::read_standard_input(block_);
      if (fetched.error) {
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
    const auto taken =
        line_feed == std::string_view::npos ? available : available.substr(0, line_feed + 1);
    append_or_abort(line, taken);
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
