#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

namespace quorvane {

// The place of a check that can fail, as the failure report names it.
struct SourceLocation {
  std::string_view file;
  std::uint32_t line = 0;
  std::uint32_t column = 0;

  // The location of the caller, with the build machine's directories cut
  // away so that the report names the file from the source tree's src/.
  static constexpr SourceLocation here(
      std::source_location where = std::source_location::current()) {
    std::string_view file = where.file_name();
    constexpr std::string_view kSourceRoot = "/src/";
    if (const auto root = file.rfind(kSourceRoot); root != std::string_view::npos) {
      file.remove_prefix(root + 1);
    }
    return {file, where.line(), where.column()};
  }
};

}  // namespace quorvane
