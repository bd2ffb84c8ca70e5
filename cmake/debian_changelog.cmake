# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quorvane developers
# Debian reads usr/share/doc/<package>/changelog.gz of a package like this
# one (its version has no Debian revision) as a Debian changelog. This makes
# one from CHANGELOG.md: each "## <version> (<YYYY-MM-DD>)" section becomes
# an entry, its bullets "* " items, signed by the project's contact.

# The English day of the week of a date (Sakamoto's method).
function(quorvane_day_of_week year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Writes the changelog to <output>; fails when the newest entry is not
# <version>, so that CHANGELOG.md cannot fall behind project(VERSION). Sets
# <release_date_variable> to the newest entry's date (YYYY-MM-DD), the
# release's, which the manual page carries.
function(quorvane_debian_changelog input output package version contact release_date_variable)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
  file(READ ${input} text)
  # Lines as a list: keep the list separator out of the way first.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(result "")
  set(body "")
  set(trailer "")
  set(newest "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      set(entry_version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      set(month_digits ${CMAKE_MATCH_3})
      math(EXPR month "1${month_digits} - 100")
      set(day ${CMAKE_MATCH_4})
      string(REGEX REPLACE "^\n+|\n+$" "" body "${body}")
      if(trailer)
        string(APPEND result "${body}\n\n${trailer}\n\n")
      endif()
      if(NOT newest)
        set(newest ${entry_version})
        set(newest_date "${year}-${month_digits}-${day}")
      endif()
      math(EXPR day_number "1${day} - 100")
      quorvane_day_of_week(${year} ${month} ${day_number} weekday)
      math(EXPR month_index "${month} - 1")
      list(GET months ${month_index} month_name)
      string(APPEND result "${package} (${entry_version}) unstable; urgency=medium\n\n")
      set(body "")
      set(trailer " -- ${contact}  ${weekday}, ${day} ${month_name} ${year} 12:00:00 +0000")
    elseif(newest)
      if(line MATCHES "^- (.*)")
        string(APPEND body "  * ${CMAKE_MATCH_1}\n")
      elseif(line STREQUAL "")
        string(APPEND body "\n")
      else()
        string(STRIP "${line}" line)
        if(body MATCHES "\\* [^\n]*\n(    [^\n]*\n)*$")
          string(APPEND body "    ${line}\n")  # the rest of a bullet
        else()
          string(APPEND body "  ${line}\n")
        endif()
      endif()
    endif()
  endforeach()
  if(NOT newest STREQUAL version)
    message(FATAL_ERROR
      "${input}: the newest entry is '${newest}', project(VERSION) is ${version}")
  endif()
  string(REGEX REPLACE "^\n+|\n+$" "" body "${body}")
  string(APPEND result "${body}\n\n${trailer}\n")
  string(REPLACE "<semicolon>" ";" result "${result}")
  file(WRITE ${output} "${result}")
  set(${release_date_variable} ${newest_date} PARENT_SCOPE)
endfunction()
