# SPDX-License-Identifier: MIT
# The page among the packages: the same sources built for the browser with
# emscripten (the web preset's settings) in a folder of this build, and its
# quorvane-web-<version>.zip put beside the .deb and the .tar.gz.

include(ExternalProject)
set(quorvane_web_dir ${CMAKE_BINARY_DIR}/web)
set(quorvane_web_zip quorvane-web-${PROJECT_VERSION}.zip)
# Emscripten's tools find their modules through NODE_PATH only.
set(quorvane_with_node_path ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
ExternalProject_Add(quorvane_web
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${quorvane_web_dir}
  CONFIGURE_COMMAND ${quorvane_with_node_path} ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR}
    -S ${PROJECT_SOURCE_DIR} -B ${quorvane_web_dir}
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/emscripten.cmake
    -DCMAKE_BUILD_TYPE=MinSizeRel
    -DQUORVANE_WARNINGS_AS_ERRORS=${QUORVANE_WARNINGS_AS_ERRORS}
    -DQUORVANE_BUILD_TESTS=OFF
    -DQUORVANE_BROWSER_TESTS=OFF
    -DQUORVANE_STATIC_RUNTIME=OFF
  BUILD_COMMAND ${quorvane_with_node_path} ${CMAKE_COMMAND} --build ${quorvane_web_dir}
    --target web_zip
  COMMAND ${CMAKE_COMMAND} -E copy ${quorvane_web_dir}/${quorvane_web_zip}
    ${CMAKE_BINARY_DIR}/${quorvane_web_zip}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/${quorvane_web_zip})
