# SPDX-License-Identifier: MIT
# Cross-compiling for Linux on another architecture with Debian's cross
# toolchains (g++-<triple>), the programs run under qemu-user with the
# target's C library from /usr/<triple>, no binfmt needed.
# QUORVANE_CROSS_TRIPLE names the toolchain, for example i686-linux-gnu.
# QUORVANE_CROSS_COMPILER may be "clang", which builds for the same triple
# against the same GCC installation.
set(QUORVANE_CROSS_TRIPLE "$ENV{QUORVANE_CROSS_TRIPLE}" CACHE STRING "Debian's triple for the target")
set(QUORVANE_CROSS_COMPILER "gcc" CACHE STRING "gcc or clang")
# try_compile runs this file again in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVANE_CROSS_TRIPLE QUORVANE_CROSS_COMPILER)

# Debian's triple, the processor CMake names, and qemu-user's program.
set(quorvane_cross_targets
  "i686-linux-gnu i686 i386"
  "aarch64-linux-gnu aarch64 aarch64"
  "arm-linux-gnueabihf armv7l arm"
  "s390x-linux-gnu s390x s390x"
  "powerpc64le-linux-gnu ppc64le ppc64le"
  "riscv64-linux-gnu riscv64 riscv64"
  "mips64el-linux-gnuabi64 mips64 mips64el")
unset(quorvane_cross_qemu)
foreach(entry IN LISTS quorvane_cross_targets)
  string(REPLACE " " ";" entry "${entry}")
  list(GET entry 0 triple)
  if(triple STREQUAL QUORVANE_CROSS_TRIPLE)
    list(GET entry 1 CMAKE_SYSTEM_PROCESSOR)
    list(GET entry 2 quorvane_cross_qemu)
  endif()
endforeach()
if(NOT quorvane_cross_qemu)
  message(FATAL_ERROR "QUORVANE_CROSS_TRIPLE: '${QUORVANE_CROSS_TRIPLE}' is none of ${quorvane_cross_targets}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
if(QUORVANE_CROSS_COMPILER STREQUAL "clang")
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
