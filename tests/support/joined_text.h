// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The program writes its quoted texts and error descriptions piece by
// piece, to standard error; the tests compare them as whole strings.

#include <string>
#include <string_view>

#include "console/error_description.h"
#include "text/quote_text.h"
#include "text/text_sink.h"

namespace quorvane {

// The pieces that `write` gives to a sink, joined into one string.
template <typename Write>
std::string joined_text(const Write& write) {
  std::string text;
  auto append = [&text](std::string_view piece) { text.append(piece); };
  write(TextSink(append));
  return text;
}

// What write_quoted writes for `text`, as one string.
inline std::string quote_text(std::string_view text) {
  return joined_text([text](TextSink out) { write_quoted(text, out); });
}

// What write_description writes for `error`, as one string.
inline std::string describe_error(const ConsoleError& error, DescriptionForm form) {
  return joined_text([&](TextSink out) { write_description(error, form, out); });
}

}  // namespace quorvane
