/*
 * Trims white space from both ends of UTF-8 text, stepping over the front one decoded character at
 * a time so that a multi-byte space is dropped whole.
 */
#include "answers/read_answer_line.h"
#include "console/utf8.h"

namespace quorvane {

std::string_view trim_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t next = start;
    if (!utf8::is_white_space(utf8::decode_next(text, next))) {
      break;
    }
    start = next;
  }
  return utf8::without_trailing_white_space(text.substr(start));
}

}  // namespace quorvane
