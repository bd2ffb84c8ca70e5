// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "text/quote_text.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "text/hexadecimal_digits.h"
#include "text/unicode_tables.h"
#include "text/utf8.h"

namespace quorvane {
namespace {

static_assert(unpacks_whole(unicode::kEscapedInQuotedText));

constexpr auto kAsciiEscaped = ascii_members(unpacked(unicode::kEscapedInQuotedText));

// The table unpacked once, by the first text with a character beyond ASCII.
const std::array<CodePointRange, unicode::kEscapedInQuotedText.kRangeCount>& escaped_ranges() {
  static const auto ranges = unpack_at_run_time(unicode::kEscapedInQuotedText);
  return ranges;
}

// Characters a reader could not see or tell apart on the failure line, and
// the combining marks that would fuse with the character before them.
bool needs_escape(char32_t c) {
  return c < kAsciiEscaped.size() ? kAsciiEscaped[c] : in_ranges(escaped_ranges(), c);
}

// Where the run of ASCII characters that are written as they are, starting
// at `position`, ends: most system texts are such a run from end to end.
std::size_t end_of_plain_ascii(std::string_view text, std::size_t position) {
  while (position < text.size()) {
    const auto byte = static_cast<unsigned char>(text[position]);
    if (byte >= kAsciiEscaped.size() || kAsciiEscaped[byte] || byte == '"' || byte == '\\') {
      break;
    }
    ++position;
  }
  return position;
}

// Lower-case hexadecimal without leading zeros, as "\u{a0}".
void write_unicode_escape(TextSink out, char32_t c) {
  std::array<char, 8> hex{};  // U+10FFFF, the largest, has six digits
  char* const end = hex.data() + hex.size();
  const char* const first = write_hexadecimal_digits_before(end, c);
  out("\\u{");
  out({first, static_cast<std::size_t>(end - first)});
  out("}");
}

}  // namespace

void write_quoted(std::string_view text, TextSink out) {
  out("\"");
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t run_start = position;
    position = end_of_plain_ascii(text, position);
    out(text.substr(run_start, position - run_start));
    if (position == text.size()) {
      break;
    }
    const std::size_t character_start = position;
    const char32_t c = utf8::decode_next(text, position);
    switch (c) {
      case U'"': out("\\\""); break;
      case U'\\': out("\\\\"); break;
      case U'\0': out("\\0"); break;
      case U'\t': out("\\t"); break;
      case U'\n': out("\\n"); break;
      case U'\r': out("\\r"); break;
      default:
        // A byte that is not UTF-8 is shown as the replacement character, escaped.
        const std::size_t length = position - character_start;
        if ((c == utf8::kReplacementCharacter && length == 1) || needs_escape(c)) {
          write_unicode_escape(out, c);
        } else {
          out(text.substr(character_start, length));
        }
    }
  }
  out("\"");
}

}  // namespace quorvane
