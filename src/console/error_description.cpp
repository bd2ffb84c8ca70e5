// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/error_description.h"

#include <cstdint>

#include "platform/platform.h"
#include "text/quote_text.h"
#include "text/render_int.h"
#include "text/white_space.h"

namespace quorvane {

void write_description(const ConsoleError& error, DescriptionForm form, TextSink out) {
  // A system code takes precedence: when it is present, the error's own `message` and `kind` are
  // not used.
  if (error.os_code) {
    const std::int32_t code = *error.os_code;
    // Kept in a named variable because `text` is a view taken from it and is used until the end of
    // this branch.
    const platform::SystemText system_text = platform::system_error_text(code);
    // Most system texts end with a line break.
    const std::string_view text = without_trailing_white_space(system_text.view());
    if (form == DescriptionForm::Plain) {
      out(text);
      out(" (os error ");
      out(render_int(code));
      out(")");
    } else {
      out("Os { code: ");
      out(render_int(code));
      out(", kind: ");
      // The kind is worked out from the code here, so code 5 is written as "Os { code: 5, kind: "
      // followed by the name the platform layer gives that code.
      out(category_name(platform::category_of(code)));
      out(", message: ");
      write_quoted(text, out);
      out(" }");
    }
  } else if (form == DescriptionForm::Plain) {
    // The plain form of an error without a system code leaves out its kind.
    out(error.message);
  } else {
    out("Error { kind: ");
    out(category_name(error.kind));
    out(", message: ");
    write_quoted(error.message, out);
    out(" }");
  }
}

}  // namespace quorvane
