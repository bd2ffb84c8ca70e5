// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "answers/match_yes_no.h"

#include <array>
#include <utility>

namespace quorvane {
namespace {

constexpr std::array<std::pair<std::string_view, AnswerKind>, 6> kAcceptedWords = {{
    {"y", AnswerKind::Yes},
    {"yes", AnswerKind::Yes},
    {"true", AnswerKind::Yes},
    {"n", AnswerKind::No},
    {"no", AnswerKind::No},
    {"false", AnswerKind::No},
}};

// Comparing under an ASCII fold is exactly comparing under Unicode's full
// lower-case mapping here. Only two characters outside ASCII lower-case to
// anything containing an ASCII letter: U+0130 (to "i" and U+0307, which
// keeps a non-ASCII character) and the Kelvin sign U+212A (to "k", which is
// in none of the words). So a reply whose mapping is one of the words holds
// ASCII alone, and for ASCII the full mapping is A-Z to a-z.
bool equals_ignoring_ascii_case(std::string_view reply, std::string_view word) {
  if (reply.size() != word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < reply.size(); ++i) {
    char c = reply[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c != word[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

AnswerKind match_yes_no(std::string_view trimmed_reply) {
  for (const auto& [word, kind] : kAcceptedWords) {
    if (equals_ignoring_ascii_case(trimmed_reply, word)) {
      return kind;
    }
  }
  return AnswerKind::Invalid;
}

}  // namespace quorvane
