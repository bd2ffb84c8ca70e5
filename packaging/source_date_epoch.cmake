# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Sets the environment's SOURCE_DATE_EPOCH, the time that every file in a
# package gets, unless the caller (a distribution's build, the
# reproducibility check) has named one: the time of the last commit of the
# tree in QUORVANE_SOURCE_DIR, or, outside a git checkout, 1980-01-01, the
# earliest a .zip can hold. Two builds of one commit then make the same
# packages.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${QUORVANE_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE quorvane_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE quorvane_git_status ERROR_QUIET)
  if(quorvane_git_status EQUAL 0 AND quorvane_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${quorvane_commit_time}")
  else()
    set(ENV{SOURCE_DATE_EPOCH} 315532800)
  endif()
endif()
