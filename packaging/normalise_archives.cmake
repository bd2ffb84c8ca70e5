# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Run by cpack once a generator has made its packages, so that any user's
# build of one commit gives the same bytes. cpack records each file's owner
# as the user who built it, and a .deb's outer archive the mode that the
# builder's umask gave its members:
# - a .zip and a .deb go through Debian's strip-nondeterminism: names in
#   order, owner 0, modes 0644 or 0755, every time SOURCE_DATE_EPOCH;
# - a .tar.gz, which strip-nondeterminism reads only as gzip, is packed
#   again from cpack's staging folder by GNU tar, with its own options for
#   the same: names in order, owner root (0), every time SOURCE_DATE_EPOCH,
#   and gzip -n, no name or time in its header.
# cpack_project_config.cmake sets SOURCE_DATE_EPOCH and the zone (a .zip
# stores local time).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.(zip|deb)$")
    if(NOT QUORVANE_STRIP_NONDETERMINISM)
      message(FATAL_ERROR "The packages are normalised with strip-nondeterminism, which "
        "configuring did not find: apt-get install strip-nondeterminism")
    endif()
    set(type --type zip)
    if(package MATCHES "\\.deb$")
      # A .deb is an ar archive, whose normaliser is one to ask for.
      set(type --normalizers=+ar --type ar)
    endif()
    execute_process(
      COMMAND "${QUORVANE_STRIP_NONDETERMINISM}" ${type}
        --timestamp "$ENV{SOURCE_DATE_EPOCH}" "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.tar\\.gz$")
    find_program(QUORVANE_TAR tar REQUIRED)
    find_program(QUORVANE_GZIP gzip REQUIRED)
    execute_process(
      COMMAND "${QUORVANE_TAR}" --create --format=ustar --sort=name
        --owner=root:0 --group=root:0 "--mtime=@$ENV{SOURCE_DATE_EPOCH}"
        --directory "${CPACK_TOPLEVEL_DIRECTORY}" "${CPACK_PACKAGE_FILE_NAME}"
      COMMAND "${QUORVANE_GZIP}" -9n
      OUTPUT_FILE "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
