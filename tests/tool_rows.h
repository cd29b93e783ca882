// What the suite's shared tests need of each tool beside its own table: the
// rows of tests/fault_test.cc, tests/large_input_test.cc,
// tests/runner_differential_test.cc and tests/explain_test.cc that only the
// tool can give.  A tool's folder defines them in the file its description
// names (ROWS in task_tool), as the function NAME_rows(); CMake lists every
// tool's, in the order of the tool list (tool_row_list.cc in the build), so
// that each of those tests takes a new tool in as it is built.

#ifndef TESTS_TOOL_ROWS_H_
#define TESTS_TOOL_ROWS_H_

#include <random>
#include <string>
#include <vector>

#include "tests/program_test.h"

// The tool's worked example, and a longer input that the tool reads past
// its first 128-byte block, with their outputs, for the faults injected into
// every call of its run (fault_test.cc).
struct FaultInputs {
  std::string input;
  std::string output;
  std::string long_input;
  std::string long_output;  // over 128 bytes where the tool writes as much
};

// What the tool gives on each hostile input of large_input_test.cc, and on
// its largest input, the one its description names.
struct LargeAnswers {
  Outcome without_cr;  // 100 MB of lines "1 2 3" ending in LF alone
  Outcome one_token;   // 100 MB of digits as one token
  Outcome ctrl_z;      // 1 MB of Ctrl-Z
  Outcome bytes_up;    // every byte value upwards
  Outcome bytes_down;  // every byte value downwards
  Outcome largest;
};

// A valid input with one field made bad, the status the run stops with,
// and the located line that the explain steps give for it, after "DIR/"
// (explain_test.cc).
struct PlantedFault {
  std::string name;
  std::string input;
  int status;
  std::string located;
};

struct ToolRows {
  std::string tool{};  // set by the list, from the tool's name
  FaultInputs faults;
  LargeAnswers large;
  // An input of the tool's grammar, with edge numbers, odd line ends, junk
  // and inputs over one block now and then (tests/grammar.h), for the
  // runner against the program on generated folders.
  std::string (*grammar)(std::mt19937& random);
  // Every status the tool stops with for what its input holds, each of
  // which `planted` has a fault of.
  std::vector<int> stops;
  std::vector<PlantedFault> planted;
};

// Every tool's rows, in the order of the tool list.
const std::vector<ToolRows>& tool_rows();

// The rows of `tool`; a failure naming the tool's ROWS when it has none.
const ToolRows& rows_of(const std::string& tool);

// The tools of the list by name, in its order, for the tests that take one
// parameter a tool: they are known before main runs.
const std::vector<std::string>& tool_row_names();

// The located lines' meanings of the statuses in short, as the README's
// table of statuses gives them.
inline const std::string meaning_100 = "the input ended too soon";
inline const std::string meaning_106 = "a number field is not a valid number";
inline const std::string meaning_201 =
    "the input is outside the program's limits";

#endif  // TESTS_TOOL_ROWS_H_
