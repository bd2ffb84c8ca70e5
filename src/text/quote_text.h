// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include <string_view>

#include "text/text_sink.h"

namespace quorvane {

// `text` in double quotes, with quotes, backslashes, controls, invisible
// characters and combining marks escaped so that a reader sees them, written
// to `out` piece by piece from fixed storage.
void write_quoted(std::string_view text, TextSink out);

}  // namespace quorvane
