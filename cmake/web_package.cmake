# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# The page among the packages: the web preset's build, in a folder of this
# build, without its browser tests, and its quorvane-web-<version>.zip put
# beside the .deb and the .tar.gz.

include(ExternalProject)
set(quorvane_web_dir ${CMAKE_BINARY_DIR}/web)
set(quorvane_web_zip quorvane-web-${PROJECT_VERSION}.zip)
ExternalProject_Add(quorvane_web
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${quorvane_web_dir}
  CONFIGURE_COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${quorvane_web_dir}
    --preset web -DQUORVANE_BROWSER_TESTS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${quorvane_web_dir} --target web_zip
  COMMAND ${CMAKE_COMMAND} -E copy ${quorvane_web_dir}/${quorvane_web_zip}
    ${CMAKE_BINARY_DIR}/${quorvane_web_zip}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/${quorvane_web_zip})
