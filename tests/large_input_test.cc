// Very large and hostile inputs: every tool finishes on each of them with its
// output or its failure line, and in memory that does not grow with the
// input.  Slow: these write some hundred megabytes.  Each tool's largest
// input is the one checked in beside its example, which the tool list names
// for the benchmark and the fuzzing seeds too.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/program_test.h"
#include "tests/tool_rows.h"

namespace {

constexpr size_t megabyte = 1 << 20;
constexpr long memory_limit_kb = 2048;  // a static tool needs well under 1 MB

std::string every_byte(bool descending) {
  std::string s;
  for (int b = 0; b < 256; b++)
    s += static_cast<char>(descending ? 255 - b : b);
  return s;
}

// The hostile inputs, each a piece repeated, and where each tool's rows
// answer them (tests/tool_rows.h).
struct Hostile {
  const char* name;
  std::string piece;
  size_t repeat;
  Outcome LargeAnswers::*answer;
};
const Hostile hostile[] = {
    {.name = "100 MB without CR",
     .piece = "1 2 3\n",
     .repeat = 100 * megabyte / 6,
     .answer = &LargeAnswers::without_cr},
    {.name = "100 MB of digits as one token",
     .piece = std::string(4096, '1'),
     .repeat = size_t{100} * 256,
     .answer = &LargeAnswers::one_token},
    {.name = "1 MB of Ctrl-Z",
     .piece = std::string(4096, '\x1A'),
     .repeat = 256,
     .answer = &LargeAnswers::ctrl_z},
    {.name = "every byte value upwards",
     .piece = every_byte(false),
     .repeat = 1,
     .answer = &LargeAnswers::bytes_up},
    {.name = "every byte value downwards",
     .piece = every_byte(true),
     .repeat = 1,
     .answer = &LargeAnswers::bytes_down},
};

std::string file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file),
          std::istreambuf_iterator<char>()};
}

TEST(LargeInputs, EveryTool) {
  for (const ToolRows& rows : tool_rows()) {
    const Tool* tool = listed_tool(rows.tool);
    if (tool == nullptr) continue;
    const std::string& name = rows.tool;
    std::vector<ProgramCase> cases;
    for (const Hostile& h : hostile) {
      cases.push_back({.name = name + ": " + h.name,
                       .input = h.piece,
                       .outcome = rows.large.*h.answer,
                       .memory_kb = memory_limit_kb,
                       .input_repeat = h.repeat});
    }
    const std::string largest = file_bytes(tool->largest);
    ASSERT_FALSE(largest.empty()) << name << ": no largest input";
    cases.push_back({.name = name + ": largest input",
                     .input = largest,
                     .outcome = rows.large.largest,
                     .memory_kb = memory_limit_kb});
    check_program(name, cases);
  }
}

}  // namespace
