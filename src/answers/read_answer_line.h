// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <optional>
#include <string_view>

#include "answers/reply_failures.h"
#include "console/line_buffer.h"

namespace quorvane {

// Appends the next line of standard input to `reply_buffer`, after what it
// already holds, then trims the buffer's whole text there and returns it:
// a question asked again clears the buffer first, or its reply would begin
// with the earlier one. Returns nothing, the buffer as it was, when input
// has ended before the line began, which an empty line (it still has its
// line feed) never is. A line that cannot be read, or whose own bytes are
// not well-formed UTF-8, ends the program with the question's `failure`.
std::optional<std::string_view> read_answer_line(LineBuffer& reply_buffer,
                                                 const ReadFailure& failure);

// The same, for a question the assessment cannot do without: input that
// has ended is a failed read of it.
std::string_view read_required_answer_line(LineBuffer& reply_buffer, const ReadFailure& failure);

}  // namespace quorvane
