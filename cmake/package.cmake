# What an install carries besides the programs and manual pages, and the
# packages made of it: `cpack -G DEB` with the users' half of the README, the
# examples, the web page and Debian's own files; on Windows `cpack -G ZIP`,
# one folder sisval\ with a README for Windows and the same.  CPack takes its
# times from SOURCE_DATE_EPOCH, so two packages of one commit are the same.

set(SISVAL_WEB_PAGE ${PROJECT_SOURCE_DIR}/build/web/sisval.html CACHE FILEPATH
    "The page that runs the programs in a browser, made by make web")
set(made_dir ${CMAKE_BINARY_DIR}/package)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS README.md
             package/changelog package/README-windows.txt package/description.txt)

# The Debian changelog names the version of its newest entry first.
file(STRINGS ${PROJECT_SOURCE_DIR}/package/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "package/changelog begins with \"${newest}\", not with "
                      "version ${PROJECT_VERSION}")
endif()

# Each task's example input in a folder of its own, examples/TASK/TASK.sis.
set(doc_dir share/doc/${PROJECT_NAME})
if(WIN32)
  set(doc_dir sisval)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${doc_dir}/examples
        FILES_MATCHING PATTERN "*.sis" PATTERN "largest*" EXCLUDE)
install(FILES ${SISVAL_WEB_PAGE} DESTINATION ${doc_dir} OPTIONAL)

if(WIN32)
  # Texts for Notepad, with CR LF line ends.
  configure_file(${PROJECT_SOURCE_DIR}/package/README-windows.txt
                 ${made_dir}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${made_dir}/LICENSE.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES ${made_dir}/README.txt ${made_dir}/LICENSE.txt DESTINATION sisval)
  set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # The users' half of the README, without its "Installing", whose make
  # targets an installed system lacks.
  file(READ ${PROJECT_SOURCE_DIR}/README.md text)
  string(FIND "${text}" "\n## Installing\n" install_start)
  string(FIND "${text}" "\n## Running" install_end)
  string(FIND "${text}" "\n## For developers\n" users_end)
  if(install_start LESS 0 OR install_end LESS install_start OR users_end LESS install_end)
    message(FATAL_ERROR "README.md lacks a heading \"## Installing\", "
                        "\"## Running\" or \"## For developers\"")
  endif()
  string(SUBSTRING "${text}" 0 ${install_start} before)
  math(EXPR length "${users_end} + 1 - ${install_end}")
  string(SUBSTRING "${text}" ${install_end} ${length} after)
  # Notes to the README's editors, as the one on its table of statuses, are
  # left out as well.  The pictures it shows from doc/ stand beside it.
  string(REGEX REPLACE "<!--[^>]*-->\n" "" users "${before}${after}")
  string(REPLACE "](doc/" "](" users "${users}")
  file(WRITE ${made_dir}/README.md "${users}")
  # Every picture the users' part shows is installed beside it.
  # (A link's "](" is matched from its "(": a "]" in a list's element keeps
  # CMake from splitting the list there.)
  string(REGEX MATCHALL "\\(doc/[^)]*\\)" shown "${before}${after}")
  set(pictures "")
  foreach(link IN LISTS shown)
    string(REGEX REPLACE "^\\((doc/[^)]*)\\)$" "\\1" picture "${link}")
    list(APPEND pictures ${PROJECT_SOURCE_DIR}/${picture})
  endforeach()
  list(REMOVE_DUPLICATES pictures)
  install(FILES ${made_dir}/README.md ${pictures} DESTINATION ${doc_dir})

  # Debian's own files go into the package only: `cmake --install` leaves
  # their component out, and CPack installs it beside the rest.
  gzip_file(${PROJECT_SOURCE_DIR}/package/changelog ${made_dir}/changelog.gz)
  add_custom_target(debian_changelog ALL DEPENDS ${made_dir}/changelog.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/package/copyright ${made_dir}/changelog.gz
          DESTINATION ${doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)
  # lintian's override, with the reason above it, which lintian shows beside
  # it: for every program in usr/bin, whatever the install puts there.
  file(WRITE ${made_dir}/lintian-overrides [[
# The programs are linked statically on purpose: a run then costs about
# what the system needs to start a process, with no dynamic loader to map and
# relocate libraries, and the programs are run by the thousand in batch.  The
# runner, sisval, links the same code.  The C library and compiler runtime
# they contain are named in Built-Using.
sisval: statically-linked-binary [usr/bin/*]
]])
  install(FILES ${made_dir}/lintian-overrides
          DESTINATION share/lintian/overrides RENAME ${PROJECT_NAME}
          COMPONENT debian EXCLUDE_FROM_ALL)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
      "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

  # A package cross-built for another Linux host is of that host's
  # architecture, Debian's name for the multiarch triplet of the compiler's
  # libraries; CPack would otherwise take this machine's from dpkg.  A build
  # for WebAssembly makes no Debian package.
  if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(architectures aarch64-linux-gnu=arm64 arm-linux-gnueabihf=armhf
        riscv64-linux-gnu=riscv64 s390x-linux-gnu=s390x powerpc-linux-gnu=powerpc)
    list(FILTER architectures INCLUDE REGEX "^${CMAKE_LIBRARY_ARCHITECTURE}=")
    if(architectures)
      string(REGEX REPLACE "^.*=" "" CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architectures})
    else()
      message(WARNING "no Debian architecture known for "
                      "\"${CMAKE_LIBRARY_ARCHITECTURE}\": cpack -G DEB would "
                      "name this machine's")
    endif()
  endif()

  # Built-Using: the source packages of the C library and runtime in the static
  # programs.  CPack has no variable for it; the Source field's second line.
  foreach(archive libc.a libstdc++.a libgcc.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${path}" path)
    list(APPEND archives "${path}")
  endforeach()
  execute_process(COMMAND dpkg-query -S ${archives} OUTPUT_VARIABLE owners ERROR_QUIET)
  string(REGEX REPLACE ":[^\n]*\n" ";" owners "${owners}")
  if(owners)
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version});"
                            ${owners} OUTPUT_VARIABLE sources)
    string(REGEX REPLACE ";$" "" sources "${sources}")
    list(REMOVE_DUPLICATES sources)
    list(SORT sources)
    list(JOIN sources ", " built_using)
    set(CPACK_DEBIAN_PACKAGE_SOURCE "${PROJECT_NAME}\nBuilt-Using: ${built_using}")
  endif()
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT "sisval maintainers <maintainers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
file(READ ${PROJECT_SOURCE_DIR}/package/description.txt CPACK_PACKAGE_DESCRIPTION)
# The package's description says what each program does, in words only a
# person can write: it names every tool.
get_property(described GLOBAL PROPERTY SUITE_TOOLS)
foreach(tool IN LISTS described)
  if(NOT CPACK_PACKAGE_DESCRIPTION MATCHES "(^|[ \n])${tool}[ ,.\n]")
    message(FATAL_ERROR "package/description.txt says nothing of ${tool}: "
                        "say what it does there")
  endif()
endforeach()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
