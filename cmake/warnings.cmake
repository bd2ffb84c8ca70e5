# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# The warnings that every target of the project compiles with, GCC's and
# Clang's alike: CMakeLists.txt gives them to every target, and the compile
# of the POSIX file against musl (tests/platform/compile_against_musl.cmake)
# asks for the same.
set(QUORVANE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough)
