# Build rules shared by every folder: warnings, the sanitizer build, and the
# helpers task_library, task_tool and unit_test.

add_compile_options(-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion)

# The sanitizer builds link dynamically, as the sanitizers need: the
# sanitize preset with AddressSanitizer and UndefinedBehaviorSanitizer, the
# tsan preset with ThreadSanitizer (SUITE_SANITIZERS=thread).
set(SUITE_SANITIZERS "address,undefined" CACHE STRING
    "The sanitizers of SUITE_SANITIZE, as -fsanitize takes them")
if(SUITE_SANITIZE)
  add_compile_options(-fsanitize=${SUITE_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${SUITE_SANITIZERS} -fno-sanitize-recover=all)
endif()

# The coverage build: the runner's threads update the same counters, so
# each update is atomic (else counts are lost, even below zero, and gcovr
# refuses them).
if(SUITE_COVERAGE)
  add_compile_options(--coverage -fprofile-update=atomic)
  add_link_options(--coverage -fprofile-update=atomic)
  add_compile_definitions(SUITE_COVERAGE)
endif()

# Hardening for programs that read files from anywhere: stack canaries, and
# the relocations read-only once set.  Together they cost at most 1.5% of a
# tool's instructions.  Left out: -static-pie, whose start-up relocation
# doubles the instructions of a run on an example; -fcf-protection, which
# the static start-up files of the C library do not carry, so the programs
# are not marked for it and no processor enforces it; and
# -D_FORTIFY_SOURCE=2, which finds no call to check in this code, as every
# buffer's size is known, and still costs up to 1% in instructions.  Only
# for Linux targets, where the compiler and linker take each flag, and not
# in the sanitizer, fuzz and coverage builds.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SUITE_SANITIZE AND NOT SUITE_COVERAGE)
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  check_cxx_compiler_flag(-fstack-protector-strong SUITE_HAS_STACK_PROTECTOR)
  if(SUITE_HAS_STACK_PROTECTOR)
    add_compile_options(-fstack-protector-strong)
  endif()
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" SUITE_HAS_RELRO_NOW)
  if(SUITE_HAS_RELRO_NOW)
    add_link_options(LINKER:-z,relro,-z,now)
  endif()
endif()

# The tools' own code: plain, with no exceptions and no run-time type data.
function(suite_code target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# task_library(name sources...): a static library of tool code.
function(task_library name)
  add_library(${name} STATIC ${ARGN})
  suite_code(${name})
endfunction()

# task_tool(name sources... [LIBS libs...] [EXPLAIN source]): one
# deliverable program, linked
# statically (the sanitizers need dynamic linking, so not in that build).
# Its task is its name up to the first "_", so that tulsen_letters and
# tulsen_words share the task tulsen: it reads TASK.sis and writes TASK.val,
# its example is examples/TASK/TASK.sis, and its largest input
# examples/TASK/largest.sis, or largest_KIND.sis for a tool TASK_KIND.  This
# is the one place that rule is written; everything else reads the tool list
# below.  A tool without its example or largest input is refused here.
# The same sources built with TOOL_JOB_ONLY, without main, are the library
# name_job, for the runner and the fuzzer, which link the task-file rules
# with job files of their own.  EXPLAIN names the tool's explain entry, the
# program name_explain over name_job's steps that writes name.explain for
# the page's Explain view (taskio/explain_file.h); it is not installed.
function(task_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 TOOL "" "EXPLAIN" "LIBS")
  add_executable(${name} ${TOOL_UNPARSED_ARGUMENTS})
  suite_code(${name})
  target_link_libraries(${name} PRIVATE ${TOOL_LIBS} taskio)
  add_library(${name}_job STATIC ${TOOL_UNPARSED_ARGUMENTS})
  suite_code(${name}_job)
  target_compile_definitions(${name}_job PRIVATE TOOL_JOB_ONLY)
  target_link_libraries(${name}_job PUBLIC ${TOOL_LIBS})
  if(NOT SUITE_SANITIZE)
    target_link_options(${name} PRIVATE -static)
  endif()
  if(TOOL_EXPLAIN)
    # The entry's program, its steps with the entries' seam and the rules
    # with the read log, and the same steps without main, for `sisval
    # explain` (runner/explain.h), which finds their record, its run and
    # its words in the explain.h beside the entry.
    add_executable(${name}_explain ${TOOL_EXPLAIN})
    suite_code(${name}_explain)
    target_link_libraries(${name}_explain PRIVATE ${name}_job
                          taskio_explain_entry)
    add_library(${name}_explain_job STATIC ${TOOL_EXPLAIN})
    suite_code(${name}_explain_job)
    target_compile_definitions(${name}_explain_job PRIVATE TOOL_JOB_ONLY)
    target_link_libraries(${name}_explain_job PUBLIC ${name}_job
                          taskio_explain)
    cmake_path(GET TOOL_EXPLAIN PARENT_PATH explain_folder)
    cmake_path(APPEND CMAKE_CURRENT_SOURCE_DIR ${explain_folder} explain.h
               OUTPUT_VARIABLE explain_header)
    if(NOT EXISTS ${explain_header})
      message(FATAL_ERROR "the tool ${name} has no ${explain_header}")
    endif()
    cmake_path(RELATIVE_PATH explain_header
               BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_property(GLOBAL PROPERTY SUITE_EXPLAIN_HEADER_${name} ${explain_header})
    # The page carries every entry: its own code built for size takes a
    # tenth to a quarter off each module, and it runs once a case, after
    # the program, so its speed matters little.
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
      target_compile_options(${name}_explain PRIVATE -Oz)
      target_compile_options(${name}_job PRIVATE -Oz)
    endif()
    if(NOT SUITE_SANITIZE)
      target_link_options(${name}_explain PRIVATE -static)
    endif()
    set_property(GLOBAL PROPERTY SUITE_EXPLAIN_${name}
                 "${name}\t$<TARGET_FILE:${name}_explain>\t${name}.explain\n")
  endif()
  if(WIN32)
    # The zip's one folder, sisval\, holds the programs and their documents.
    install(TARGETS ${name} RUNTIME DESTINATION sisval)
  else()
    install(TARGETS ${name} RUNTIME DESTINATION bin)
  endif()

  string(REGEX REPLACE "_.*$" "" task ${name})
  string(LENGTH ${task} length)
  string(SUBSTRING ${name} ${length} -1 kind)  # "" or "_KIND"
  set(examples ${PROJECT_SOURCE_DIR}/examples/${task})
  set(example ${examples}/${task}.sis)
  set(largest ${examples}/largest${kind}.sis)
  foreach(file IN ITEMS ${example} ${largest})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "the tool ${name} has no ${file}")
    endif()
  endforeach()
  # The runner's table of tools is made from this list: the record and the
  # run are named after the tool (tulsen_letters: TulsenLettersJob and
  # tulsen_letters_main), declared in the job.h beside its main.cc.
  set(main ${TOOL_UNPARSED_ARGUMENTS})
  list(FILTER main INCLUDE REGEX "(^|/)main[.]cc$")
  cmake_path(GET main PARENT_PATH folder)
  cmake_path(APPEND CMAKE_CURRENT_SOURCE_DIR ${folder} job.h OUTPUT_VARIABLE job)
  if(NOT EXISTS ${job})
    message(FATAL_ERROR "the tool ${name} has no ${job}")
  endif()
  cmake_path(RELATIVE_PATH job BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY SUITE_TOOL_JOB_${name} ${job})
  set_property(GLOBAL APPEND PROPERTY SUITE_TOOLS ${name})
  set_property(GLOBAL PROPERTY SUITE_TOOL_${name}
               "${task}\t${task}.sis\t${task}.val\t${example}\t${largest}")
endfunction()

# Writes the tool list, BUILD_DIR/tools.tsv: one line per tool, in the
# order the folders add them, of seven fields joined by a TAB, with no
# header and no quoting:
#   tool  program  task  input  output  example  largest
# for example "brisel", the built program, "brisel", "brisel.sis",
# "brisel.val", and the absolute paths of examples/brisel/brisel.sis and
# examples/brisel/largest.sis.  Fields may be added at the end only.  The
# tests, the scripts (examples/run, fuzz/run, bench/run, tests/host_check,
# .ci/run, package/check_windows_zip) and the page read it, so a tool is
# named here and in its own folder only.
function(write_tool_list)
  get_property(tools GLOBAL PROPERTY SUITE_TOOLS)
  # BUILD_DIR/explain.tsv beside it: a line per tool with an explain
  # entry, of three fields joined by a TAB: tool, the built entry, the file
  # it writes.
  set(lines "")
  set(explains "")
  foreach(tool IN LISTS tools)
    get_property(fields GLOBAL PROPERTY SUITE_TOOL_${tool})
    string(APPEND lines "${tool}\t$<TARGET_FILE:${tool}>\t${fields}\n")
    get_property(explain GLOBAL PROPERTY SUITE_EXPLAIN_${tool})
    string(APPEND explains "${explain}")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/tools.tsv CONTENT "${lines}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/explain.tsv CONTENT "${explains}")
  # A build for another host also names the emulator its programs run under.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    file(WRITE ${CMAKE_BINARY_DIR}/emulator.txt "${emulator}\n")
  endif()
endfunction()

# unit_test(name sources... [LIBS libs...] [LABELS labels...] [SLOW]
# [FILTER gtest_filter]): a GoogleTest program whose tests CTest lists one by
# one, with the labels given; with FILTER, only the tests it selects.  SLOW
# tests carry the label "slow" too, which `make check` leaves out and `make
# check-slow` runs.
function(unit_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 TEST "SLOW" "FILTER" "LIBS;LABELS")
  add_executable(${name} ${TEST_UNPARSED_ARGUMENTS})
  # GCC 12 warns of overlapping copies inside std::string's own code, where
  # there are none.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-restrict)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${TEST_LIBS} GTest::gtest_main)
  if(TEST_SLOW)
    list(APPEND TEST_LABELS slow)
  endif()
  set(filter "")
  if(TEST_FILTER)
    set(filter TEST_FILTER "${TEST_FILTER}")
  endif()
  if(TEST_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter}
                         PROPERTIES LABELS "${TEST_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter})
  endif()
endfunction()

# gzip_file(source compressed): makes `compressed` from `source` at build
# time with gzip -9n, the most compression and no name or time in the
# header, so the same source gives the same bytes, as Debian asks of
# manual pages and changelogs.
function(gzip_file source compressed)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND gzip -9n -c ${source} > ${compressed}
                     DEPENDS ${source} VERBATIM)
endfunction()
