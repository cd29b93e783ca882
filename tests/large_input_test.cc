// Very large and hostile inputs: every tool finishes on each of them with its
// output or its failure line, and in memory that does not grow with the
// input.  Slow: these write some hundred megabytes.  Each tool's largest
// input is the one checked in beside its example, which the tool list names
// for the benchmark and the fuzzing seeds too.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/largest_outputs.h"
#include "tests/program_test.h"

namespace {

constexpr size_t megabyte = 1 << 20;
constexpr long memory_limit_kb = 2048;  // a static tool needs well under 1 MB

std::string every_byte(bool descending) {
  std::string s;
  for (int b = 0; b < 256; b++)
    s += static_cast<char>(descending ? 255 - b : b);
  return s;
}

// The hostile inputs, each a piece repeated; every tool's table answers them
// in this order.
struct Hostile {
  const char* name;
  std::string piece;
  size_t repeat;
};
const Hostile hostile[] = {
    {.name = "100 MB without CR",
     .piece = "1 2 3\n",
     .repeat = 100 * megabyte / 6},
    {.name = "100 MB of digits as one token",
     .piece = std::string(4096, '1'),
     .repeat = size_t{100} * 256},
    {.name = "1 MB of Ctrl-Z",
     .piece = std::string(4096, '\x1A'),
     .repeat = 256},
    {.name = "every byte value upwards",
     .piece = every_byte(false),
     .repeat = 1},
    {.name = "every byte value downwards",
     .piece = every_byte(true),
     .repeat = 1},
};
constexpr size_t hostile_count = std::size(hostile);

// What each tool gives on the hostile inputs and on its largest input, the
// one the tool list names.  Every listed tool has a row.
struct Answers {
  const char* tool;
  Outcome to_hostile[hostile_count];  // what each hostile input gives
  Outcome to_largest;
};

std::string file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file),
          std::istreambuf_iterator<char>()};
}

const Answers answers[] = {
    // 32767 12 31 is a Sunday.
    {.tool = "brisel",
     .to_hostile = {writes_line("1900 1 28"), stops(106),
                    writes_line("1899 12 31"), writes_line("1899 12 31"),
                    stops(106)},
     .to_largest = writes_line("32767 12 31")},
    // Nine draws of ten outcomes, every hit count in the range.
    {.tool = "gorlin",
     .to_hostile = {writes_line("1/2"), stops(106), writes_line("1/1"),
                    writes_line("1/1"), stops(106)},
     .to_largest = writes_line("1000000000/1000000000")},
    // One word, "abba" 250 times.  Its cheapest cover takes "ab" and "ba" all
    // along, 250 of each (750); the dearest puts "abb" and "aab" (5 + 6)
    // where that has "ab", "ba", "ab" (2 + 1 + 2), 125 times over (1500).
    {.tool = "kavomi",
     .to_hostile = {writes_line("0"), stops(106), writes_line("0"),
                    writes_line("0"), stops(106)},
     .to_largest = writes_line("750")},
    {.tool = "kintra",
     .to_hostile = {writes_line("0"), stops(106), writes_line("0"),
                    writes_line("0"), stops(106)},
     .to_largest = writes(kintra_largest_output)},
    // Two sets of 499 letters each, every letter among them.
    {.tool = "tulsen_letters",
     .to_hostile = {stops(100), stops(100), stops(100), stops(100), stops(100)},
     .to_largest =
         writes_line("{a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z}")},
    {.tool = "tulsen_words",
     .to_hostile = {stops(201), stops(201), stops(201), stops(201), stops(201)},
     .to_largest = writes(tulsen_words_largest_output)},
};

TEST(LargeInputs, EveryTool) {
  std::vector<std::string> tools;
  for (const Answers& a : answers) tools.push_back(a.tool);
  expect_a_row_per_tool("answers", tools);
  for (const Answers& a : answers) {
    const Tool* tool = listed_tool(a.tool);
    if (tool == nullptr) continue;
    const std::string name = a.tool;
    std::vector<ProgramCase> cases;
    for (size_t i = 0; i < hostile_count; i++) {
      cases.push_back({.name = name + ": " + hostile[i].name,
                       .input = hostile[i].piece,
                       .outcome = a.to_hostile[i],
                       .memory_kb = memory_limit_kb,
                       .input_repeat = hostile[i].repeat});
    }
    const std::string largest = file_bytes(tool->largest);
    ASSERT_FALSE(largest.empty()) << name << ": no largest input";
    cases.push_back({.name = name + ": largest input",
                     .input = largest,
                     .outcome = a.to_largest,
                     .memory_kb = memory_limit_kb});
    check_program(name, cases);
  }
}

}  // namespace
