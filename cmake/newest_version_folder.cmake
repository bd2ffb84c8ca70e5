# SPDX-License-Identifier: MIT
# quorvane_newest_version_folder(RESULT FOLDER...): of folders named
# NAME-VERSION (such as /usr/lib/x86_64-linux-gnu/cmake/dragonbox-1.1.3),
# the one with the highest version, compared as versions (1.10 above 1.9),
# whatever folder holds it. RESULT is empty when no folder is given.
function(quorvane_newest_version_folder result)
  set(newest "")
  set(newest_version "")
  foreach(folder IN LISTS ARGN)
    get_filename_component(name "${folder}" NAME)
    string(REGEX REPLACE "^.*-" "" version "${name}")
    if(newest STREQUAL "" OR version VERSION_GREATER newest_version)
      set(newest "${folder}")
      set(newest_version "${version}")
    endif()
  endforeach()
  set(${result} "${newest}" PARENT_SCOPE)
endfunction()
