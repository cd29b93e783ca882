# Build rules shared by every folder: warnings, the sanitizer build, and the
# helpers task_library, task_tool and unit_test.

add_compile_options(-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion)

if(SUITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(SUITE_COVERAGE)
  add_compile_options(--coverage)
  add_link_options(--coverage)
  add_compile_definitions(SUITE_COVERAGE)
endif()

# Hardening, as Debian builds programs that read files from anywhere: stack
# canaries, the C library's buffer-size checks, marked branch targets, and
# the relocations read-only once set.  Each of these costs at most 2% of a
# tool's instructions; -static-pie is left out, as its start-up relocation
# doubles the instructions of a run on an example.  Only for Linux targets,
# each flag where the compiler and linker take it (-fcf-protection is x86
# only), and not in the sanitizer, fuzz and coverage builds.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SUITE_SANITIZE AND NOT SUITE_COVERAGE)
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  foreach(flag -fstack-protector-strong -fcf-protection)
    string(MAKE_C_IDENTIFIER "SUITE_HAS${flag}" have_flag)
    check_cxx_compiler_flag(${flag} ${have_flag})
    if(${have_flag})
      add_compile_options(${flag})
    endif()
  endforeach()
  # The checks need the optimiser; without it glibc warns and checks nothing.
  add_compile_definitions(
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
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

# task_tool(name sources... [LIBS libs...]): one deliverable program, linked
# statically (the sanitizers need dynamic linking, so not in that build).
function(task_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 TOOL "" "" "LIBS")
  add_executable(${name} ${TOOL_UNPARSED_ARGUMENTS})
  suite_code(${name})
  target_link_libraries(${name} PRIVATE ${TOOL_LIBS} taskio)
  if(NOT SUITE_SANITIZE)
    target_link_options(${name} PRIVATE -static)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION bin)
  set_property(GLOBAL APPEND PROPERTY SUITE_TOOLS ${name})
endfunction()

# Writes BUILD_DIR/tools.txt, one line per tool: its name and its program,
# for the scripts that run every tool (examples/run, fuzz/run, bench/run).
function(write_tool_list)
  get_property(tools GLOBAL PROPERTY SUITE_TOOLS)
  set(lines "")
  foreach(tool IN LISTS tools)
    string(APPEND lines "${tool} $<TARGET_FILE:${tool}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/tools.txt CONTENT "${lines}")
endfunction()

# unit_test(name sources... [LIBS libs...] [SLOW]): a GoogleTest program
# whose tests CTest lists one by one.  SLOW tests carry the label "slow",
# which `make check` leaves out and `make check-slow` runs.
function(unit_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 TEST "SLOW" "" "LIBS")
  add_executable(${name} ${TEST_UNPARSED_ARGUMENTS})
  # GCC 12 warns of overlapping copies inside std::string's own code, where
  # there are none.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-restrict)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${TEST_LIBS} GTest::gtest_main)
  if(TEST_SLOW)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS slow)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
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
