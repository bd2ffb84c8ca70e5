# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# The Windows builds that other builds make as part of theirs (the suites
# under Wine, the packages): each processor, and the preset that builds
# quorvane.exe for it.
set(QUORVANE_WINDOWS_PROCESSORS x86_64 i686)

function(quorvane_windows_preset processor result)
  if(processor STREQUAL "x86_64")
    set(${result} windows PARENT_SCOPE)
  else()
    set(${result} windows-${processor} PARENT_SCOPE)
  endif()
endfunction()
