# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# quorvane_newest_version_folder(RESULT FOLDER...): of folders named
# NAME-VERSION (such as /usr/lib/x86_64-linux-gnu/cmake/dragonbox-1.1.3),
# the one with the highest version, compared as versions (1.10 above 1.9)
# by CMake's natural sort, whatever folder holds it. RESULT is empty when
# no folder is given.
function(quorvane_newest_version_folder result)
  # Each folder behind its version, so that the sort compares versions.
  set(keyed "")
  foreach(folder IN LISTS ARGN)
    get_filename_component(name "${folder}" NAME)
    string(REGEX REPLACE "^.*-" "" version "${name}")
    list(APPEND keyed "${version}|${folder}")
  endforeach()
  list(SORT keyed COMPARE NATURAL ORDER DESCENDING)
  list(POP_FRONT keyed newest)
  string(REGEX REPLACE "^[^|]*[|]" "" newest "${newest}")
  set(${result} "${newest}" PARENT_SCOPE)
endfunction()
