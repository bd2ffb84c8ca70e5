// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "answers/match_yes_no.h"

#include <gtest/gtest.h>

#include "text/white_space.h"

namespace quorvane {
namespace {

struct Reply {
  std::string_view text;
  AnswerKind kind;
};

class MatchYesNo : public ::testing::TestWithParam<Reply> {};

// Replies as typed: trimmed first, as every question does.
TEST_P(MatchYesNo, ClassifiesTheTrimmedReply) {
  EXPECT_EQ(match_yes_no(trim_white_space(GetParam().text)), GetParam().kind)
      << "reply: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, MatchYesNo,
    ::testing::Values(
        Reply{"y", AnswerKind::Yes}, Reply{"Y", AnswerKind::Yes}, Reply{"yes", AnswerKind::Yes},
        Reply{"YES", AnswerKind::Yes}, Reply{"Yes", AnswerKind::Yes},
        Reply{"tRuE", AnswerKind::Yes}, Reply{"True", AnswerKind::Yes},
        Reply{" yes\r\n", AnswerKind::Yes}, Reply{"  y  ", AnswerKind::Yes},
        Reply{"n", AnswerKind::No}, Reply{"N", AnswerKind::No}, Reply{"No", AnswerKind::No},
        Reply{"no", AnswerKind::No}, Reply{"FALSE", AnswerKind::No}, Reply{" n\t", AnswerKind::No},
        Reply{"\xC2\xA0y\xE3\x80\x80", AnswerKind::Yes},  // no-break and ideographic space
        Reply{"no\xC2\x85", AnswerKind::No},              // next line
        Reply{"maybe", AnswerKind::Invalid}, Reply{"yep", AnswerKind::Invalid},
        Reply{"ye", AnswerKind::Invalid}, Reply{"yess", AnswerKind::Invalid},
        Reply{"y es", AnswerKind::Invalid}, Reply{"ok", AnswerKind::Invalid},
        Reply{"1", AnswerKind::Invalid}, Reply{"", AnswerKind::Invalid},
        Reply{"\x1Fy", AnswerKind::Invalid},            // U+001F is not white space
        Reply{"\xEF\xBC\xB9", AnswerKind::Invalid},     // full-width Y
        Reply{"\xE2\x80\x8By", AnswerKind::Invalid},    // zero-width space
        Reply{"\xEF\xBB\xBFyes", AnswerKind::Invalid},  // byte-order mark
        Reply{"n\xCC\x87", AnswerKind::Invalid},        // n with a combining dot
        Reply{"\xE2\x84\xAA", AnswerKind::Invalid}));   // Kelvin sign, which lower-cases to k

}  // namespace
}  // namespace quorvane
