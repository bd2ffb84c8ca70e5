# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Cross-compiling for Windows with Debian's mingw-w64 (POSIX threads), for
# the processor that the including toolchain file sets.
set(CMAKE_SYSTEM_NAME Windows)
set(quorvane_mingw ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_CXX_COMPILER ${quorvane_mingw}-g++-posix)
set(CMAKE_C_COMPILER ${quorvane_mingw}-gcc-posix)
set(CMAKE_RC_COMPILER ${quorvane_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${quorvane_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# One .exe with nothing beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Dragonbox's header from the build machine's package.
include(${CMAKE_CURRENT_LIST_DIR}/dragonbox_from_build_machine.cmake)
