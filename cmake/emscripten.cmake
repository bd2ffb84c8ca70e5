# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# WebAssembly for the page, with Debian's emscripten. Its system libraries
# come prebuilt in /usr/share/emscripten/cache, so nothing is built there on
# first use.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Emscripten's linker and the page's build tools are Node programs whose
# modules (acorn, terser, clean-css) are Debian's, in /usr/share/nodejs,
# where Node looks only when NODE_PATH says so. Every link and every Node
# command of the build is given it, so that a build needs no environment
# of its own.
set(QUORVANE_NODE_PATH /usr/share/nodejs CACHE PATH "Where Node finds Debian's modules")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${QUORVANE_NODE_PATH})
# Dragonbox's header from the build machine's package.
include(${CMAKE_CURRENT_LIST_DIR}/dragonbox_from_build_machine.cmake)
