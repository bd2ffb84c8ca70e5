# SPDX-License-Identifier: MIT
# WebAssembly for the page, with Debian's emscripten. Its tools are Node
# programs that find their modules under /usr/share/nodejs only when told
# (the presets set NODE_PATH); its system libraries come prebuilt in
# /usr/share/emscripten/cache, so nothing is built there on first use.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Dragonbox's header from the build machine's package.
include(${CMAKE_CURRENT_LIST_DIR}/dragonbox_from_build_machine.cmake)
