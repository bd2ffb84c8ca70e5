# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# The folders of src/ in layers, top first: a file includes the program's
# headers only from its own folder or from folders below it. So the
# platform may use text (its digits and UTF-8's byte rules), and text,
# which calls no system, uses nothing of the platform or of anything else.
#
# cmake -DSOURCE_DIR=... -P include_directions.cmake
cmake_minimum_required(VERSION 3.25)
set(layers main answers report console platform text)
set(wrong "")
list(LENGTH layers count)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  list(GET layers ${index} folder)
  list(SUBLIST layers ${index} -1 allowed)
  file(GLOB files ${SOURCE_DIR}/src/${folder}/*)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
      if(NOT used IN_LIST allowed)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        string(APPEND wrong "\n  ${shown}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong)
  list(JOIN layers ", " order)
  message(FATAL_ERROR "includes from a folder above the file's own (${order}, top first):${wrong}")
endif()
message("every file of src/ includes only from its own folder or those below it")
