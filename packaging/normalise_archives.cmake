# SPDX-License-Identifier: MIT
# Run by cpack once a generator has made its packages. A .tar.gz or .zip
# records the owner of each file as the user who built it and lists files
# in the order the file system gives them, and a .deb's outer archive the
# mode the builder's umask gave its members; packaging/normalise_archive.py
# rewrites them with owner and group 0, names sorted and fixed modes, so
# that any user's build of one commit gives the same bytes.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.(tar\\.gz|zip|deb)$")
    if(NOT QUORVANE_PYTHON)
      message(FATAL_ERROR "The archives are normalised with Python 3, which configuring did not "
        "find: apt-get install python3")
    endif()
    execute_process(
      COMMAND "${QUORVANE_PYTHON}" "${QUORVANE_NORMALISE_ARCHIVE}" "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
