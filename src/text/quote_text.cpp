// SPDX-License-Identifier: MIT

#include "text/quote_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>

#include "text/utf8.h"

namespace quorvane {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Characters a reader could not see or tell apart on the failure line:
// controls, format characters, separators, spaces other than U+0020, private
// use and non-characters, and the combining (grapheme-extending) marks that
// would fuse with the quote before them. Sorted, for the binary search.
constexpr CodePointRange kEscapedRanges[] = {
    {0x0000, 0x001F}, {0x007F, 0x00A0}, {0x00AD, 0x00AD},   {0x0300, 0x036F},    {0x0483, 0x0489},
    {0x0591, 0x05BD}, {0x0600, 0x0605}, {0x061C, 0x061C},   {0x064B, 0x065F},    {0x06DD, 0x06DD},
    {0x070F, 0x070F}, {0x1680, 0x1680}, {0x180E, 0x180E},   {0x1AB0, 0x1AFF},    {0x1DC0, 0x1DFF},
    {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x206F},   {0x20D0, 0x20FF},    {0x3000, 0x3000},
    {0x3099, 0x309A}, {0xD800, 0xF8FF}, {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},    {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF}, {0xE0000, 0xE01EF}, {0xF0000, 0x10FFFF},
};

bool needs_escape(char32_t c) {
  const auto after = std::upper_bound(
      std::begin(kEscapedRanges), std::end(kEscapedRanges), c,
      [](char32_t value, const CodePointRange& range) { return value < range.first; });
  return after != std::begin(kEscapedRanges) && c <= std::prev(after)->last;
}

void append_unicode_escape(std::string& quoted, char32_t c) {
  std::array<char, 8> hex{};
  const auto end = std::to_chars(hex.begin(), hex.end(), static_cast<std::uint32_t>(c), 16).ptr;
  quoted.append("\\u{").append(hex.data(), end).append("}");
}

}  // namespace

std::string quote_text(std::string_view text) {
  std::string quoted = "\"";
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t start = position;
    const char32_t c = utf8::decode_next(text, position);
    switch (c) {
      case U'"': quoted.append("\\\""); break;
      case U'\\': quoted.append("\\\\"); break;
      case U'\0': quoted.append("\\0"); break;
      case U'\t': quoted.append("\\t"); break;
      case U'\n': quoted.append("\\n"); break;
      case U'\r': quoted.append("\\r"); break;
      default:
        // A byte that is not UTF-8 is shown as the replacement character, escaped.
        const bool ill_formed = c == utf8::kReplacementCharacter && position - start == 1;
        if (ill_formed || needs_escape(c)) {
          append_unicode_escape(quoted, c);
        } else {
          quoted.append(text.substr(start, position - start));
        }
    }
  }
  quoted.append("\"");
  return quoted;
}

}  // namespace quorvane
