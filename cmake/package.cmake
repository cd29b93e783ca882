# What an install carries besides the programs, and the Debian package made
# of it by `cpack -G DEB` (on Windows, the zip made by `cpack -G ZIP`): the users' half of the README, the licence as a
# machine-readable copyright file, the changelog in Debian's form, and the
# lintian override that explains the static programs.
#
# Every file is made from the source tree alone and compressed with
# `gzip -9n`, and CPack takes its times from SOURCE_DATE_EPOCH, so two
# packages of one commit are byte for byte the same.

set(SISVAL_MAINTAINER "sisval maintainers <maintainers@example.org>")
set(doc_dir share/doc/${PROJECT_NAME})
set(made_dir ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${made_dir})
# The files below are made when CMake configures; a change to their sources
# configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
             ${PROJECT_SOURCE_DIR}/CHANGELOG.md
             ${PROJECT_SOURCE_DIR}/package/description.txt)

# The users' half of the README, up to its developers' half and without its
# "Installing" section: what a user of the installed programs needs, and no
# make targets, which an installed system lacks.
function(write_users_readme out)
  file(READ ${PROJECT_SOURCE_DIR}/README.md text)
  string(FIND "${text}" "\n## Installing\n" install_start)
  string(FIND "${text}" "\n## Running" install_end)
  string(FIND "${text}" "\n## For developers\n" users_end)
  if(install_start LESS 0 OR install_end LESS install_start
     OR users_end LESS install_end)
    message(FATAL_ERROR "README.md lacks its \"## Installing\", \"## Running\" "
                        "or \"## For developers\" heading")
  endif()
  string(SUBSTRING "${text}" 0 ${install_start} before)
  math(EXPR length "${users_end} + 1 - ${install_end}")
  string(SUBSTRING "${text}" ${install_end} ${length} after)
  file(WRITE ${out} "${before}${after}")
endfunction()

# LICENSE as a Debian machine-readable copyright file: its copyright line,
# then its text under "License: Expat", each line indented by one space and
# each empty line written as " .".
function(write_debian_copyright out)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE text)
  if(NOT text MATCHES "Copyright \\(c\\) ([0-9]+) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE has no \"Copyright (c) YEAR HOLDER\" line")
  endif()
  set(copyright "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
  set(body "${CMAKE_MATCH_3}")
  string(REPLACE "\n\n" "\n.\n" body "${body}")
  string(REPLACE "\n" "\n " body "${body}")
  file(WRITE ${out}
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: ${PROJECT_NAME}\n"
       "\n"
       "Files: *\n"
       "Copyright: ${copyright}\n"
       "License: Expat\n"
       "\n"
       "License: Expat\n"
       " ${body}\n")
endfunction()

# The day of the week of a date, as Debian's changelog writes it.
function(weekday_name year month day out)
  # Tomohiko Sakamoto's method: 0 is Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR m "${month} - 1")
  list(GET offsets ${m} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR w "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${w} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# CHANGELOG.md in the form of a Debian changelog: one entry per release,
# "## [1.1.0] - 2026-12-22" its heading, "### Added" and the like its group
# lines, each "- " item a "*" item, and the maintainer's trailer with the
# release's date.  The trailer needs a time as well, and each release a
# later one than the release before it: a day's first release is dated at
# midnight, each later release of the same day one hour after the one
# before.
function(write_debian_changelog out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md lines)
  set(dates "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## \\[[^]]+\\] - ([0-9-]+)$")
      list(APPEND dates ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(text "")
  set(trailer "")
  set(release 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^## \\[([^]]+)\\] - ([0-9]+)-([0-9]+)-([0-9]+)$")
      set(version ${CMAKE_MATCH_1})
      set(y ${CMAKE_MATCH_2})
      math(EXPR m "${CMAKE_MATCH_3}")
      math(EXPR d "${CMAKE_MATCH_4}")
      # The hour: how many older releases share this release's date.
      list(SUBLIST dates ${release} -1 older)
      list(POP_FRONT older date)
      list(FILTER older INCLUDE REGEX "^${date}$")
      list(LENGTH older hour)
      math(EXPR release "${release} + 1")
      math(EXPR month_index "${m} - 1")
      list(GET months ${month_index} month_name)
      weekday_name(${y} ${m} ${d} weekday)
      string(APPEND text "${trailer}"
             "${PROJECT_NAME} (${version}) unstable; urgency=medium\n\n")
      if(hour LESS 10)
        set(hour "0${hour}")
      endif()
      set(trailer "\n -- ${SISVAL_MAINTAINER}  ${weekday}, ${d} ${month_name} ${y} ${hour}:00:00 +0000\n\n")
    elseif(trailer STREQUAL "")
      # The preamble before the first release.
    elseif(line MATCHES "^### (.*)$")
      string(APPEND text "  ${CMAKE_MATCH_1}:\n")
    elseif(line MATCHES "^- (.*)$")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  (.*)$")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
  file(WRITE ${out} "${text}${trailer}")
endfunction()

# The Debian source packages whose code the static programs contain: the C
# library and the compiler's runtime, as "glibc (= VERSION)".  Empty where
# dpkg does not know the files.
function(find_built_using out)
  set(sources "")
  foreach(archive libc.a libstdc++.a libgcc.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${path}" path)
    execute_process(COMMAND dpkg-query -S "${path}"
                    OUTPUT_VARIABLE owner ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      continue()
    endif()
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    execute_process(
      COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})" ${owner}
      OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND sources "${source}")
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)
  list(JOIN sources ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

write_users_readme(${made_dir}/README.md)
if(WIN32)
  # The zip for Windows: the programs, the users' README and the licence in
  # one folder.
  install(FILES ${made_dir}/README.md DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
else()
  write_debian_copyright(${made_dir}/copyright)
  write_debian_changelog(${made_dir}/changelog)
  gzip_file(${made_dir}/changelog ${made_dir}/changelog.gz)
  add_custom_target(debian_changelog ALL DEPENDS ${made_dir}/changelog.gz)
  install(FILES ${made_dir}/README.md ${made_dir}/copyright
                ${made_dir}/changelog.gz
          DESTINATION ${doc_dir})
  install(FILES ${PROJECT_SOURCE_DIR}/package/sisval.lintian-overrides
          DESTINATION share/lintian/overrides RENAME ${PROJECT_NAME})
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT "${SISVAL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
file(READ ${PROJECT_SOURCE_DIR}/package/description.txt CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
  set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64")
endif()
if(NOT WIN32)
  find_built_using(built_using)
endif()
if(built_using)
  # CPack has no variable for Built-Using; the Source field, which it
  # writes as it stands, carries it on a line of its own.
  set(CPACK_DEBIAN_PACKAGE_SOURCE "${PROJECT_NAME}\nBuilt-Using: ${built_using}")
endif()
include(CPack)
