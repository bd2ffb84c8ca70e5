// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <string_view>

namespace quorvane {

enum class AnswerKind { Yes, No, Invalid };

// Recognises y, yes, true and n, no, false in any letter case.
AnswerKind match_yes_no(std::string_view trimmed_reply);

}  // namespace quorvane
