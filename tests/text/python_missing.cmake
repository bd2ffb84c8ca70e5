# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Stands in for the Unicode table check when the build found no python3 to
# run tools/generate_unicode_tables.py with.
if("$ENV{QUORVANE_REQUIRE_UNICODE_DATA}" STREQUAL "1")
  message(FATAL_ERROR "cannot check src/text/unicode_tables.h: no python3 was found when the build was configured")
endif()
message("skipped: no python3 was found when the build was configured")
