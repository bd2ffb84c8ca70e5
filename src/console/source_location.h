// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace quorvane {

// The place of a check that can fail, as the failure report names it.
struct SourceLocation {
  std::string_view file;
  std::uint32_t line = 0;
  std::uint32_t column = 0;

#if defined(__cpp_lib_source_location)
  static constexpr SourceLocation here(
      std::source_location where = std::source_location::current()) {
    return from_build_path(where.file_name(), where.line(), where.column());
  }
#else
  // Standard libraries without std::source_location for this compiler.
  static constexpr SourceLocation here(const char* file = __builtin_FILE(),
                                       std::uint32_t line = __builtin_LINE(),
                                       std::uint32_t column = __builtin_COLUMN()) {
    return from_build_path(file, line, column);
  }
#endif

 private:
  // The build machine's directories are cut away, so that the report names
  // the file from the source tree's src/.
  static constexpr SourceLocation from_build_path(std::string_view file, std::uint32_t line,
                                                  std::uint32_t column) {
    constexpr std::string_view kSourceRoot = "/src/";
    if (const auto root = file.rfind(kSourceRoot); root != std::string_view::npos) {
      file.remove_prefix(root + 1);
    }
    return {file, line, column};
  }
};

}  // namespace quorvane
