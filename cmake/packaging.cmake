# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# What `cmake --install` puts where, and the packages CPack makes of it: a
# .deb and a .tar.gz on Linux, a .zip for Windows, and a source .tar.gz.
# Everything here takes the version from project(VERSION).

include(GNUInstallDirs)

# The project's contact for packages, the manual page and the copyright
# file: a role, not a person.
set(QUORVANE_CONTACT_NAME "Quorvane maintainers")
set(QUORVANE_CONTACT_ADDRESS "maintainers@quorvane.invalid")
set(QUORVANE_CONTACT "${QUORVANE_CONTACT_NAME} <${QUORVANE_CONTACT_ADDRESS}>")

# Install components: `program` is what every install gets; the licence and
# the changelog come as they are written (`documents`) everywhere but in the
# .deb, which carries Debian's own forms of them (`debian`) instead. The
# debian component is left out of a plain `cmake --install`.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)

if(WIN32)
  # A flat folder: quorvane.exe with its documents beside it.
  install(TARGETS quorvane RUNTIME DESTINATION . COMPONENT program)
  install(FILES README.md CHANGELOG.md DESTINATION . COMPONENT documents)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT documents)
else()
  # CHANGELOG.md as a Debian changelog; its newest entry names the version
  # and gives the release's date.
  include(cmake/debian_changelog.cmake)
  quorvane_debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md
    ${CMAKE_CURRENT_BINARY_DIR}/changelog quorvane ${PROJECT_VERSION} "${QUORVANE_CONTACT}"
    QUORVANE_RELEASE_DATE)

  # The manual page, with the version and the release's date in its header.
  configure_file(docs/quorvane.1.in quorvane.1 @ONLY)

  # Debian's machine-readable copyright file, made from LICENSE so that the
  # licence text is written once.
  file(READ LICENSE quorvane_license)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" quorvane_copyright_line "${quorvane_license}")
  set(QUORVANE_COPYRIGHT "${CMAKE_MATCH_1}")
  string(FIND "${quorvane_license}" "Permission is hereby granted" quorvane_terms_start)
  string(SUBSTRING "${quorvane_license}" ${quorvane_terms_start} -1 quorvane_terms)
  string(STRIP "${quorvane_terms}" quorvane_terms)
  # A licence paragraph's lines start with a space; an empty line is " .".
  string(REPLACE "\n\n" "\n.\n" quorvane_terms "${quorvane_terms}")
  string(REPLACE "\n" "\n " QUORVANE_LICENSE_TEXT " ${quorvane_terms}")
  configure_file(packaging/copyright.in copyright @ONLY)

  # Debian wants the manual page and the changelog compressed with
  # gzip -9n: no file name and no time stamp in the header, so that two
  # builds agree.
  find_program(QUORVANE_GZIP gzip REQUIRED)
  set(quorvane_compressed_man ${CMAKE_CURRENT_BINARY_DIR}/quorvane.1.gz)
  set(quorvane_compressed_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${quorvane_compressed_man}
    COMMAND ${QUORVANE_GZIP} -9n --force --keep quorvane.1
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/quorvane.1
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
  add_custom_command(OUTPUT ${quorvane_compressed_changelog}
    COMMAND ${QUORVANE_GZIP} -9n --force --keep changelog
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
  add_custom_target(quorvane_documents ALL
    DEPENDS ${quorvane_compressed_man} ${quorvane_compressed_changelog})

  install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  install(FILES ${quorvane_compressed_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT program)
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
  install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)
  install(FILES ${quorvane_compressed_changelog} ${CMAKE_CURRENT_BINARY_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# The values below reach CPackConfig.cmake as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Quorvane asks for your name and how many hours a day you use a laptop, a
smartphone, earphones and Wi-Fi. It works out your hourly, daily and yearly
emissions in grams of CO2-equivalent, tells you how they compare with the
global average, and advises you how to reduce them.

It reads one answer per line, typed, pasted or piped from a file, and fails
with a short report and exit status 101 when the console breaks.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME
  "quorvane-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR "DEB;TGZ")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
endif()

# The source package: the tree without build folders or version control.
string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" quorvane_source_pattern
  "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "quorvane-${PROJECT_VERSION}")
set(CPACK_SOURCE_IGNORE_FILES
  "^${quorvane_source_pattern}/build/"
  "^${quorvane_source_pattern}/\\.git(/|$)"
  "/node_modules/")

# Per generator, at packaging time: the install prefix, the components, and
# the time stamp of every file in the packages; then the archives are made
# the same for any building user (strip-nondeterminism, GNU tar).
find_program(QUORVANE_STRIP_NONDETERMINISM strip-nondeterminism)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/staging_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/normalise_archives.cmake)
configure_file(packaging/cpack_project_config.cmake.in cpack_project_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_project_config.cmake)

include(CPack)
