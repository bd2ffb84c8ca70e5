// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

#include "platform/console_error.h"
#include "text/text_sink.h"

namespace quorvane {

// How a console error is described on the failure line: reads show the
// whole record, writes the system text alone.
enum class DescriptionForm { Detailed, Plain };

// Writes the description to `out` piece by piece, from fixed storage, so
// that a failure can be reported when nothing more can be allocated.
void write_description(const ConsoleError& error, DescriptionForm form, TextSink out);

}  // namespace quorvane
