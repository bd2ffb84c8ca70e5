# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Dragonbox (Debian's libdragonbox-dev) is header-only standard C++, so the
# build machine's copy serves a cross build as well. A cross toolchain looks
# for packages only under its own root, where Dragonbox is not; this names
# the build machine's config folder directly, the newest version's where
# there are several. Only its header target, dragonbox::dragonbox, is used,
# never the library built for this machine.
# A cross toolchain file includes this one; setting dragonbox_DIR does the same.
include(${CMAKE_CURRENT_LIST_DIR}/newest_version_folder.cmake)
if(NOT dragonbox_DIR)
  file(GLOB quorvane_dragonbox_dirs LIST_DIRECTORIES true /usr/lib/*/cmake/dragonbox-*)
  quorvane_newest_version_folder(quorvane_dragonbox_dir ${quorvane_dragonbox_dirs})
  if(quorvane_dragonbox_dir)
    set(dragonbox_DIR "${quorvane_dragonbox_dir}"
      CACHE PATH "Folder of dragonboxConfig.cmake (header-only, any target)")
  endif()
endif()
