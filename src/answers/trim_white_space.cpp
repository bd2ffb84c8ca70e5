#include "answers/read_answer_line.h"
#include "console/utf8.h"

namespace quorvane {
namespace {

// The 25 characters with the Unicode White_Space property, and no others.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t next = start;
    if (!is_white_space(utf8::decode_next(text, next))) {
      break;
    }
    start = next;
  }
  std::size_t end = text.size();
  while (end > start) {
    std::size_t previous = end;
    if (!is_white_space(utf8::decode_previous(text, previous))) {
      break;
    }
    end = previous;
  }
  return text.substr(start, end - start);
}

}  // namespace quorvane
