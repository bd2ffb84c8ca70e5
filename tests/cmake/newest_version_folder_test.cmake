# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Cross builds take the newest Dragonbox of the build machine's folders
# (cmake/dragonbox_from_build_machine.cmake): chosen by version, not by
# name, so that 1.10 is newer than 1.9, whichever folder comes first.
#
# cmake -DSOURCE_DIR=... -P newest_version_folder_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/newest_version_folder.cmake)

set(a /usr/lib/x86_64-linux-gnu/cmake)
set(b /usr/lib/i386-linux-gnu/cmake)
# Each case: the folders, separated by "|", then "=>" and the one to choose.
set(cases
  "${a}/dragonbox-1.1.3 => ${a}/dragonbox-1.1.3"
  "${a}/dragonbox-1.9|${a}/dragonbox-1.10 => ${a}/dragonbox-1.10"
  "${a}/dragonbox-1.10|${a}/dragonbox-1.9 => ${a}/dragonbox-1.10"
  "${a}/dragonbox-1.1.3|${a}/dragonbox-1.2 => ${a}/dragonbox-1.2"
  "${a}/dragonbox-1.1.10|${a}/dragonbox-1.1.9 => ${a}/dragonbox-1.1.10"
  "${b}/dragonbox-2.0|${a}/dragonbox-1.10 => ${b}/dragonbox-2.0"
  "${a}/dragonbox-1.1.3|${b}/dragonbox-1.1.3 => ${a}/dragonbox-1.1.3"
  " => ")
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE " => " ";" fields "${case}")
  list(GET fields 0 given)
  list(GET fields 1 expected)
  string(REPLACE "|" ";" folders "${given}")
  quorvane_newest_version_folder(chosen ${folders})
  if(NOT chosen STREQUAL expected)
    message(SEND_ERROR "of [${given}] chose [${chosen}], not [${expected}]")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
list(LENGTH cases count)
message("${count} cases, ${failures} wrong")
