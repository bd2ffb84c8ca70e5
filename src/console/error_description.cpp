// SPDX-License-Identifier: MIT

#include "console/error_description.h"

#include <cstdint>

#include "platform/platform.h"
#include "text/quote_text.h"
#include "text/render_int.h"
#include "text/white_space.h"

namespace quorvane {

std::string describe_error(const ConsoleError& error, DescriptionForm form) {
  std::string description;
  if (error.os_code) {
    const std::int32_t code = *error.os_code;
    const platform::SystemText system_text = platform::system_error_text(code);
    // Most system texts end with a line break.
    const std::string_view text = without_trailing_white_space(system_text.view());
    if (form == DescriptionForm::Plain) {
      description.append(text).append(" (os error ").append(render_int(code)).append(")");
    } else {
      description.append("Os { code: ")
          .append(render_int(code))
          .append(", kind: ")
          .append(category_name(platform::category_of(code)))
          .append(", message: ")
          .append(quote_text(text))
          .append(" }");
    }
  } else if (form == DescriptionForm::Plain) {
    description = error.message;
  } else {
    description.append("Error { kind: ")
        .append(category_name(error.kind))
        .append(", message: ")
        .append(quote_text(error.message))
        .append(" }");
  }
  return description;
}

}  // namespace quorvane
