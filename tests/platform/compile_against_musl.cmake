# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Compiles the POSIX platform file against a second C library: emscripten's
# sysroot is musl, whose strerror_r is the POSIX form and which has no
# backtrace(), so the file is compiled as on such a system (both builds of
# it, the program's and the tests' with call tables), warnings as errors. It
# is only compiled: nothing of it runs here.
#
# cmake -DSOURCE_DIR=... -P compile_against_musl.cmake
find_program(EMXX em++)
if(NOT EMXX)
  if("$ENV{QUORVANE_REQUIRE_MUSL_CHECK}" STREQUAL "1")
    message(FATAL_ERROR "cannot compile the POSIX file against musl: no em++ (apt-get install emscripten)")
  endif()
  message("skipped: no em++ to compile the POSIX file against musl (apt-get install emscripten)")
  return()
endif()

include(${SOURCE_DIR}/cmake/warnings.cmake)
set(warnings ${QUORVANE_WARNINGS} -Werror)
foreach(scripted 0 1)
  execute_process(
    COMMAND ${EMXX} -std=c++20 -fsyntax-only ${warnings} -I${SOURCE_DIR}/src
      -DQUORVANE_HAVE_BACKTRACE=0 -DQUORVANE_PLATFORM_CALL_TABLES=${scripted}
      ${SOURCE_DIR}/src/platform/platform_posix.cpp
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "src/platform/platform_posix.cpp does not compile against musl "
      "(QUORVANE_PLATFORM_CALL_TABLES=${scripted})")
  endif()
endforeach()
message("src/platform/platform_posix.cpp compiles against emscripten's musl, both builds")
