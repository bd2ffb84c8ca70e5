#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/source_location.h"

namespace quorvane {

// Reads the next line of standard input into the empty `reply_buffer`,
// trims it there and returns it. Returns nothing when input has ended
// before the line began, which an empty line (it still has its line feed)
// never is. A line that cannot be read, or is not well-formed UTF-8, ends
// the program with `failure_message` at `failure_location`.
std::optional<std::string_view> read_answer_line(std::string& reply_buffer,
                                                 std::string_view failure_message,
                                                 SourceLocation failure_location);

// The same, for a question the assessment cannot do without: input that
// has ended is a failed read of it.
std::string_view read_required_answer_line(std::string& reply_buffer,
                                           std::string_view failure_message,
                                           SourceLocation failure_location);

// The reply without the Unicode white space around it; a view into `text`.
std::string_view trim_white_space(std::string_view text);

}  // namespace quorvane
