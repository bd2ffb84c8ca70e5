# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# The page's .zip, for any static host: every file of the page's folder
# (the page's build makes it afresh, with this build's files only), at the
# top of the archive, packed by CMake's own tar and then made the same for any build
# of one commit, by anyone and anywhere, by strip-nondeterminism: names in
# order, modes 0644, no owner, every file dated SOURCE_DATE_EPOCH (see
# source_date_epoch.cmake).
#
# cmake -DZIP=... -DFOLDER=... -DSTRIP_NONDETERMINISM=...
#   -DQUORVANE_SOURCE_DIR=... -P web_zip.cmake
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
# A .zip stores local time.
set(ENV{TZ} UTC)
file(GLOB files RELATIVE "${FOLDER}" "${FOLDER}/*")
list(SORT files)
# Each an ordinary file, mode 0644, though the compiler makes its
# WebAssembly executable.
list(TRANSFORM files PREPEND "${FOLDER}/" OUTPUT_VARIABLE paths)
file(CHMOD ${paths} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE "${ZIP}.part")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf "${ZIP}.part" --format=zip -- ${files}
  WORKING_DIRECTORY "${FOLDER}"
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND "${STRIP_NONDETERMINISM}" --type zip --timestamp "$ENV{SOURCE_DATE_EPOCH}" "${ZIP}.part"
  COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${ZIP}.part" "${ZIP}")
