# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Cross-compiling for Linux on another of Debian's architectures with its
# cross toolchains (g++-<triple>), the programs run under qemu-user with the
# target's C library from /usr/<triple>, no binfmt needed.
# QUORVANE_CROSS names the architecture as Debian does (i386, arm64, armhf,
# s390x, ppc64el, riscv64, mips64el); "-clang" after it (i386-clang) builds
# with clang for the same triple against the same GCC installation.
set(QUORVANE_CROSS "$ENV{QUORVANE_CROSS}" CACHE STRING "Debian's name of the target architecture")
# try_compile runs this file again in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVANE_CROSS)

# Debian's architecture, its triple, the processor CMake names, and
# qemu-user's program.
set(quorvane_cross_targets
  "i386 i686-linux-gnu i686 i386"
  "arm64 aarch64-linux-gnu aarch64 aarch64"
  "armhf arm-linux-gnueabihf armv7l arm"
  "s390x s390x-linux-gnu s390x s390x"
  "ppc64el powerpc64le-linux-gnu ppc64le ppc64le"
  "riscv64 riscv64-linux-gnu riscv64 riscv64"
  "mips64el mips64el-linux-gnuabi64 mips64 mips64el")
string(REGEX REPLACE "-clang$" "" quorvane_cross_architecture "${QUORVANE_CROSS}")
unset(quorvane_cross_qemu)
foreach(entry IN LISTS quorvane_cross_targets)
  string(REPLACE " " ";" entry "${entry}")
  list(GET entry 0 architecture)
  if(architecture STREQUAL quorvane_cross_architecture)
    list(GET entry 1 QUORVANE_CROSS_TRIPLE)
    list(GET entry 2 CMAKE_SYSTEM_PROCESSOR)
    list(GET entry 3 quorvane_cross_qemu)
  endif()
endforeach()
if(NOT quorvane_cross_qemu)
  list(TRANSFORM quorvane_cross_targets REPLACE " .*" "")
  message(FATAL_ERROR "QUORVANE_CROSS names the architecture: '${QUORVANE_CROSS}' is none of "
    "${quorvane_cross_targets} (for example QUORVANE_CROSS=s390x cmake --workflow --preset cross)")
endif()

set(CMAKE_SYSTEM_NAME Linux)
if(QUORVANE_CROSS MATCHES "-clang$")
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET ${QUORVANE_CROSS_TRIPLE})
  set(CMAKE_CXX_COMPILER_TARGET ${QUORVANE_CROSS_TRIPLE})
else()
  set(CMAKE_C_COMPILER ${QUORVANE_CROSS_TRIPLE}-gcc)
  set(CMAKE_CXX_COMPILER ${QUORVANE_CROSS_TRIPLE}-g++)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVANE_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# ctest and GoogleTest's discovery run every test program through qemu, and
# the end-to-end tests start the program the same way, by its full path.
find_program(QUORVANE_QEMU qemu-${quorvane_cross_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVANE_QEMU} -L /usr/${QUORVANE_CROSS_TRIPLE})
# Dragonbox's header from the build machine's package.
include(${CMAKE_CURRENT_LIST_DIR}/dragonbox_from_build_machine.cmake)
