# The README's table of exit statuses, read once for every program that
# shows what a status means (the page, the runner's summary): CMake writes it
# to BUILD_DIR/statuses.tsv, one line per row, the status, its meaning and
# its meaning in short joined by TABs, the Markdown code marks taken off, in
# the README's order.  The README states the table's form where the table
# stands.

# readme_table(HEAD CELLS FIRST OUT): the rows of README.md's table whose
# header row begins with HEAD, as text: a line per row, its CELLS cells
# joined by TABs, without code marks.  The first cell of every row must
# match the regular expression FIRST.  A missing table, or a row of another
# form, stops CMake.
function(readme_table head cells first out)
  file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
  string(FIND "${readme}" "\n${head}" at)
  if(at LESS 0)
    message(FATAL_ERROR "README.md has no table \"${head}\"")
  endif()
  string(SUBSTRING "${readme}" ${at} -1 readme)
  # The header row and the separator row, then the rows up to the first
  # line that is not one.
  string(REGEX MATCH "^\n[^\n]*\n[^\n]*\n([|][^\n]*\n)*" table "${readme}")
  string(REGEX REPLACE "^\n[^\n]*\n[^\n]*\n" "" table "${table}")
  string(REPLACE "`" "" table "${table}")
  string(REGEX REPLACE "(^|\n)[|] *" "\\1" table "${table}")
  string(REGEX REPLACE " *[|](\n|$)" "\\1" table "${table}")
  string(REGEX REPLACE " *[|] *" "\t" table "${table}")
  if(table STREQUAL "")
    message(FATAL_ERROR "README.md: the table \"${head}\" has no rows")
  endif()
  # Every row: CELLS cells, the first of them FIRST.  The rows go through a
  # list, in which a ";" of a cell would part it, so it stands as another
  # byte there.
  math(EXPR more "${cells} - 1")
  string(REPEAT "\t[^\t]+" ${more} more)
  string(ASCII 31 unit_separator)
  string(REPLACE ";" "${unit_separator}" rows "${table}")
  string(REGEX REPLACE "\n$" "" rows "${rows}")
  string(REPLACE "\n" ";" rows "${rows}")
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^(${first})${more}$")
      string(REPLACE "${unit_separator}" ";" row "${row}")
      message(FATAL_ERROR "README.md: a row of the table \"${head}\" that "
                          "is not ${cells} cells, the first one ${first}: "
                          "${row}")
    endif()
  endforeach()
  set(${out} "${table}" PARENT_SCOPE)
endfunction()

# Writes BUILD_DIR/statuses.tsv from the README's table of exit statuses.
# A row's first cell is a status, a number, or "other" for the statuses of
# the operating system's errors; its second is what the status means, in
# full, and its third the same in a few words, for a summary or a table.
# The table must have a row for 0.
function(write_status_list)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/README.md)
  readme_table("| status | meaning | in short |" 3 "[0-9]+|other" table)
  if(NOT table MATCHES "(^|\n)0\t")
    message(FATAL_ERROR "README.md: the table of exit statuses has no row 0")
  endif()
  # A meaning in short fits a summary's line.
  string(REGEX MATCHALL "\t[^\t\n]*(\n|$)" shorts "${table}")
  foreach(short IN LISTS shorts)
    string(STRIP "${short}" short)
    string(LENGTH "${short}" length)
    if(length GREATER 60)
      message(FATAL_ERROR "README.md: a meaning in short of the table of exit "
                          "statuses is longer than 60 characters: ${short}")
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/statuses.tsv "${table}")
endfunction()
