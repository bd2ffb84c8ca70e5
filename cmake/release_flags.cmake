# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# What optimised builds add: paths free of the build folder, and the
# hardening Debian builds its packages with. Included once quorvane_options
# exists and quorvane_gcc_like is set.

if(quorvane_gcc_like)
  # Names of source files, wherever the compiler writes one, start at the
  # source tree's root (src/...), so that two builds of one commit in
  # different folders make the same executable. Debug builds keep absolute
  # paths for the debugger; the failure report names fixed sites, not
  # paths, and reads the same in either.
  target_compile_options(quorvane_options INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>)
endif()

# GCC 12 at -O3 warns of an overlapping memcpy inside libstdc++'s own string
# code that cannot happen (GCC bug 105329); the tests meet it in Release, and
# in a build whose own flags ask for -O3 or -Ofast.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  if(CMAKE_CXX_FLAGS MATCHES "(^| )-O(3|fast)( |$)")
    target_compile_options(quorvane_options INTERFACE -Wno-restrict)
  else()
    target_compile_options(quorvane_options INTERFACE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
endif()

# The executable's own settings, given it and the libraries it is built
# from: hardening, the symbols it exports, and no .comment section.
function(quorvane_release_settings executable)
  if(WIN32 OR NOT quorvane_gcc_like)
    return()
  endif()
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  # Checked buffer sizes in the C library's calls and stack canaries, in the
  # program's code (the tests are built without them).
  foreach(target IN ITEMS ${executable} ${ARGN})
    target_compile_options(${target} PRIVATE
      $<${optimised}:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong>)
  endforeach()
  # Full RELRO: relocations are resolved at start-up and then made read-only.
  target_link_options(${executable} PRIVATE $<${optimised}:LINKER:-z,relro,-z,now>)

  # Only the program's own functions are exported, for the names in the
  # backtrace that QUORVANE_BACKTRACE asks for; the C++ runtime linked into
  # the executable stays hidden.
  set(dynamic_list ${PROJECT_SOURCE_DIR}/cmake/quorvane.dynamic-list)
  target_link_options(${executable} PRIVATE LINKER:--dynamic-list=${dynamic_list})
  set_property(TARGET ${executable} APPEND PROPERTY LINK_DEPENDS ${dynamic_list})

  # The .comment section holds the compilers' version strings, which
  # nothing reads; Debian strips it from the executables it packages.
  if(CMAKE_OBJCOPY)
    add_custom_command(TARGET ${executable} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${executable}>
      VERBATIM)
  endif()
endfunction()
