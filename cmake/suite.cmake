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

# The record of a tool's run, named after the tool: tulsen_letters keeps
# its run in a TulsenLettersRun, its explain entry in a
# TulsenLettersExplanation.
function(tool_record_name tool out)
  string(REPLACE "_" ";" words ${tool})
  set(record "")
  foreach(word IN LISTS words)
    string(SUBSTRING ${word} 0 1 first)
    string(SUBSTRING ${word} 1 -1 rest)
    string(TOUPPER ${first} first)
    string(APPEND record ${first} ${rest})
  endforeach()
  set(${out} ${record} PARENT_SCOPE)
endfunction()

# The `main` of the program `name`, whose record of a run and steps are
# declared in `header` (brisel/run.h), written to the file `out`: the three
# steps in turn, once, on a static record, which starts all zeros as every
# table of a program does.  A failing step ends the process there
# (taskio/process.h), so main returns only after a written output.
function(write_tool_main name header out)
  tool_record_name(${name} record)
  file(CONFIGURE OUTPUT ${out} CONTENT [[
// The program @name@, made by CMake (task_tool in cmake/suite.cmake): its
// steps, declared in @header@, run in turn on a record of zeros.

#include "@header@"

namespace {
@record@Run run;
}  // namespace

int main() {
  read_input(run);
  compute(run);
  write_output(run);
  return 0;
}
]] @ONLY)
endfunction()

# The `main` of the explain entry `name`_explain, over the explain steps
# declared in `header` (brisel/explain.h), written to the file `out`: the
# steps once, on a static record, and the file `name`.explain written when
# the run ends, from its stop (explain_stopped) for a run that stops.
function(write_explain_main name header input out)
  tool_record_name(${name} record)
  file(CONFIGURE OUTPUT ${out} CONTENT [[
// The explain entry @name@_explain, made by CMake (task_tool in
// cmake/suite.cmake): the explain steps of @header@ on "@input@",
// and their record written to "@name@.explain" when the run ends.

#include "@header@"
#include "taskio/explain_file.h"

namespace {

@record@Explanation explanation;  // zero, as every table is when a run starts
TaskOutput file;
Words words;

void write_file(int code) {
  write_explanation<@record@Explanation, @name@_lines, @name@_sentence,
                    @name@_fault>(file, words, "@name@.explain", "@name@",
                                  "@input@", explanation, explanation.stage,
                                  code);
}

}  // namespace

void explain_stopped(int code) { write_file(code); }

int main() {
  @name@_explain(explanation);
  write_file(0);
  return 0;
}
]] @ONLY)
endfunction()

# The path of `file`, named in a tool's description, as the folders that
# read it want it: from the tool's folder, or with FROM_TOP from the top of
# the tree; refused, naming what it is for, when there is none there.
function(tool_file tool what file out)
  cmake_parse_arguments(PARSE_ARGV 4 FILE "FROM_TOP" "" "")
  if(file STREQUAL "")
    message(FATAL_ERROR "task_tool(${tool}) names no ${what}")
  endif()
  if(FILE_FROM_TOP)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
  else()
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  cmake_path(NORMAL_PATH file)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "task_tool(${tool}): there is no ${file}, its ${what}")
  endif()
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# The header `name` beside the source `source` of `tool`, from the top of
# the tree, as an #include names it (brisel/run.h).
function(tool_header tool source name what out)
  cmake_path(REPLACE_FILENAME source ${name} OUTPUT_VARIABLE header)
  tool_file(${tool} ${what} ${header} header)
  cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
  set(${out} ${header} PARENT_SCOPE)
endfunction()

# task_tool(NAME TASK task STEPS main.cc [LIBS libs...] EXPLAIN explain.cc
#           EXPLAINED folder PAGE page.mjs EXAMPLE path LARGEST path SEEDS path
#           MANUAL page TABLE test.cc ROWS test_rows.cc):
# the description of the tool NAME, one deliverable program of that name,
# which its folder holds with all that is only its own, and from which the
# build makes every list that names the tools.  Each part is required, and
# the build stops at one that is missing, naming it:
#   TASK     the task: the tool reads TASK.sis and writes TASK.val in the
#            current directory (tulsen_letters and tulsen_words share
#            tulsen)
#   STEPS    its main.cc, which defines the three steps of a run that the
#            run.h beside it declares with the record they work on
#            (BriselRun), and no main: the program is them with a main that
#            CMake writes (write_tool_main), and the same source is the
#            library NAME_steps, for the runner and the fuzzer, which link
#            the task-file rules with processes of their own
#   LIBS     the libraries of its computation
#   EXPLAIN  its explain steps, declared in the explain.h beside them, of
#            which CMake makes the program NAME_explain that writes
#            NAME.explain for the page's Explain view
#            (taskio/explain_file.h); it is not installed
#   EXPLAINED  the folder of inputs whose explanation files are kept, each
#            NAME.sis with NAME.explain and NAME.record.json, the entry's
#            file and the page's reading of it (tests/explain_test.cc,
#            tests/explain_reader_test.mjs)
#   PAGE     its part of the page's Explain view, a module that exports
#            read(lines), its reader of the entry's file (web/explanation.js
#            reads the lines every entry writes), and pictures(record,
#            width), its pictures of the record read (web/pictures.js);
#            web/build.mjs bundles every tool's into the page's script
#   EXAMPLE  its worked example, and LARGEST the largest input its limits
#            allow, and SEEDS the folder of its fuzzing seeds: paths from
#            the top of the tree, as examples/ and fuzz/corpus/ keep them
#            for every tool (tulsen's two tools share their task's example)
#   MANUAL   its manual page, section 1
#   TABLE    its table of whole-program cases (tests/program_test.h): the
#            test program STEM_program_test of TABLE's STEM_test.cc, run a
#            second time through the runner (tests/CMakeLists.txt); a table
#            may serve two tools of a task
#   ROWS     its rows of the suite's shared tests, the function NAME_rows()
#            of tests/tool_rows.h: the inputs of the faults injected into
#            its calls, its answers to the large inputs, its input grammar
#            for the runner's differential test and the faults planted for
#            its explain entry
# Linked statically, as the programs ship (the sanitizers need dynamic
# linking, so not in that build).
function(task_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 TOOL ""
    "TASK;STEPS;EXPLAIN;EXPLAINED;PAGE;EXAMPLE;LARGEST;SEEDS;MANUAL;TABLE;ROWS"
    "LIBS")
  if(TOOL_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "task_tool(${name}): unknown ${TOOL_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TOOL_TASK)
    message(FATAL_ERROR "task_tool(${name}) names no TASK, the name of its "
                        "input and output files")
  endif()
  set(task ${TOOL_TASK})
  tool_file(${name} "STEPS, its main.cc" "${TOOL_STEPS}" steps)
  tool_header(${name} ${steps} run.h "run.h beside its steps" run_header)
  tool_file(${name} "EXPLAIN, its explain steps" "${TOOL_EXPLAIN}" explain)
  tool_header(${name} ${explain} explain.h "explain.h beside its explain steps"
              explain_header)
  tool_file(${name} "EXPLAINED, its kept explanations" "${TOOL_EXPLAINED}"
            explained)
  tool_file(${name} "PAGE, its part of the page's Explain view" "${TOOL_PAGE}"
            page)
  tool_file(${name} "EXAMPLE, its worked example" "${TOOL_EXAMPLE}" example
            FROM_TOP)
  tool_file(${name} "LARGEST, its largest input" "${TOOL_LARGEST}" largest
            FROM_TOP)
  tool_file(${name} "SEEDS, its fuzzing seeds" "${TOOL_SEEDS}" seeds FROM_TOP)
  tool_file(${name} "MANUAL, its manual page" "${TOOL_MANUAL}" manual)
  if(NOT manual MATCHES "/${name}[.]1$")
    message(FATAL_ERROR "task_tool(${name}): its MANUAL is ${manual}, "
                        "not ${name}.1")
  endif()
  tool_file(${name} "TABLE, its table of whole-program cases" "${TOOL_TABLE}"
            table)
  tool_file(${name} "ROWS, its rows of the shared tests" "${TOOL_ROWS}" rows)

  set(program_main ${CMAKE_CURRENT_BINARY_DIR}/${name}_program.cc)
  write_tool_main(${name} ${run_header} ${program_main})
  add_executable(${name} ${steps} ${program_main})
  # The program stands in the build's folder of its task, as
  # build/default/tulsen/tulsen_letters, wherever its sources are.
  set_target_properties(${name} PROPERTIES
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${task})
  suite_code(${name})
  target_link_libraries(${name} PRIVATE ${TOOL_LIBS} taskio)
  add_library(${name}_steps STATIC ${steps})
  suite_code(${name}_steps)
  target_link_libraries(${name}_steps PUBLIC ${TOOL_LIBS})
  if(NOT SUITE_SANITIZE)
    target_link_options(${name} PRIVATE -static)
  endif()

  # The entry's program, its steps with the entries' process and the rules
  # with the read log, and the same steps alone, for `sisval explain`
  # (runner/explain.h), which finds their record, its run and its words in
  # the explain.h beside them.
  set(explain_main ${CMAKE_CURRENT_BINARY_DIR}/${name}_explain.cc)
  write_explain_main(${name} ${explain_header} ${task}.sis ${explain_main})
  add_executable(${name}_explain ${explain} ${explain_main})
  suite_code(${name}_explain)
  target_link_libraries(${name}_explain PRIVATE ${name}_steps
                        taskio_explain_entry)
  add_library(${name}_explain_steps STATIC ${explain})
  suite_code(${name}_explain_steps)
  target_link_libraries(${name}_explain_steps PUBLIC ${name}_steps
                        taskio_explain)
  # The page carries every entry: its own code built for size takes a
  # tenth to a quarter off each module, and it runs once a case, after the
  # program, so its speed matters little.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
    foreach(target ${name}_explain ${name}_explain_steps ${name}_steps)
      target_compile_options(${target} PRIVATE -Oz)
    endforeach()
  endif()
  if(NOT SUITE_SANITIZE)
    target_link_options(${name}_explain PRIVATE -static)
  endif()

  if(WIN32)
    # The zip's one folder, sisval\, holds the programs and their documents.
    install(TARGETS ${name} RUNTIME DESTINATION sisval)
  else()
    install(TARGETS ${name} RUNTIME DESTINATION bin)
  endif()

  # What the other folders make of the tool, in the order the tools come.
  set_property(GLOBAL APPEND PROPERTY SUITE_TOOLS ${name})
  foreach(part IN ITEMS run_header explain_header manual table rows)
    set_property(GLOBAL PROPERTY SUITE_TOOL_${name}_${part} ${${part}})
  endforeach()
  set_property(GLOBAL PROPERTY SUITE_TOOL_${name}
               "${task}\t${task}.sis\t${task}.val\t${example}\t${largest}\t${seeds}")
  set_property(GLOBAL PROPERTY SUITE_EXPLAIN_${name}
               "${name}\t$<TARGET_FILE:${name}_explain>\t${name}.explain\t${explained}\t${page}\n")
endfunction()

# tool_parts(part out): the part `part` of every tool's description
# (task_tool), in the order of the tool list: tool_parts(manual pages) gives
# every tool's manual page.
function(tool_parts part out)
  get_property(tools GLOBAL PROPERTY SUITE_TOOLS)
  set(parts "")
  foreach(tool IN LISTS tools)
    get_property(value GLOBAL PROPERTY SUITE_TOOL_${tool}_${part})
    list(APPEND parts ${value})
  endforeach()
  set(${out} ${parts} PARENT_SCOPE)
endfunction()

# Writes the tool list, BUILD_DIR/tools.tsv: one line per tool, in the
# order the folders add them, of eight fields joined by a TAB, with no
# header and no quoting:
#   tool  program  task  input  output  example  largest  seeds
# for example "brisel", the built program, "brisel", "brisel.sis",
# "brisel.val", and the absolute paths of examples/brisel/brisel.sis,
# examples/brisel/largest.sis and fuzz/corpus/brisel.  Fields may be added
# at the end only.  The
# tests, the scripts (examples/run, fuzz/run, bench/run, tests/host_check,
# .ci/run, package/check_windows_zip) and the page read it, so a tool is
# named here and in its own folder only.
function(write_tool_list)
  get_property(tools GLOBAL PROPERTY SUITE_TOOLS)
  # A folder that describes a tool the top CMakeLists.txt does not add
  # would leave the tool out of every list unseen.
  file(GLOB descriptions RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/*/CMakeLists.txt
       ${PROJECT_SOURCE_DIR}/*/*/CMakeLists.txt)
  foreach(description IN LISTS descriptions)
    file(STRINGS ${PROJECT_SOURCE_DIR}/${description} calls
         REGEX "^task_tool[(][a-z0-9_]+")
    foreach(call IN LISTS calls)
      string(REGEX REPLACE "^task_tool[(]([a-z0-9_]+).*" "\\1" tool "${call}")
      if(NOT tool IN_LIST tools)
        cmake_path(GET description PARENT_PATH folder)
        message(FATAL_ERROR "${description} describes the tool ${tool}, "
                            "which the build does not add: "
                            "add_subdirectory(${folder}) in CMakeLists.txt")
      endif()
    endforeach()
  endforeach()
  # BUILD_DIR/explain.tsv beside it: a line per tool with an explain
  # entry, of five fields joined by a TAB: tool, the built entry, the file
  # it writes, the folder of its kept explanations (EXPLAINED) and its part
  # of the page (PAGE).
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
