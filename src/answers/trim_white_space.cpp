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
  std::size_t end = text.size();
  while (end > start) {
    std::size_t previous = end;
    if (!utf8::is_white_space(utf8::decode_previous(text, previous))) {
      break;
    }
    end = previous;
  }
  return text.substr(start, end - start);
}

}  // namespace quorvane
