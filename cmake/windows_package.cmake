# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# The Windows programs among the packages: quorvane.exe for 64-bit and for
# 32-bit Windows, each built with its own preset (windows, windows-i686) in
# a folder of this build and packed by cpack, and each
# quorvane-<version>-Windows-<processor>.zip put beside the .deb and the
# .tar.gz.

include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/windows_builds.cmake)
foreach(quorvane_windows_processor IN LISTS QUORVANE_WINDOWS_PROCESSORS)
  quorvane_windows_preset(${quorvane_windows_processor} quorvane_windows_preset)
  set(quorvane_windows_dir ${CMAKE_BINARY_DIR}/${quorvane_windows_preset})
  set(quorvane_windows_zip
    quorvane-${PROJECT_VERSION}-Windows-${quorvane_windows_processor}.zip)
  ExternalProject_Add(quorvane_windows_${quorvane_windows_processor}_zip
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${quorvane_windows_dir}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${quorvane_windows_dir}
      --preset ${quorvane_windows_preset}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${quorvane_windows_dir}
    COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP
    COMMAND ${CMAKE_COMMAND} -E copy ${quorvane_windows_dir}/${quorvane_windows_zip}
      ${CMAKE_BINARY_DIR}/${quorvane_windows_zip}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/${quorvane_windows_zip})
endforeach()
