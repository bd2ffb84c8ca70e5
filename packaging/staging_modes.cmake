# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Run by cpack after it has installed into its staging folder and before it
# packs. An install makes directories with the builder's umask (CMake's
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS cannot widen it), so every
# directory is set to 0755 here, the staging folder itself too (an archive's
# top folder): two builds then agree whatever the umask.
file(GLOB_RECURSE quorvane_staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(APPEND quorvane_staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(path IN LISTS quorvane_staged)
  if(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
