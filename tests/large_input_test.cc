// Very large and hostile inputs: every tool finishes on each of them with its
// output or its failure line, and in memory that does not grow with the
// input.  Slow: these write some hundred megabytes.

#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

constexpr size_t megabyte = 1 << 20;
constexpr long memory_limit_kb = 2048;  // a static tool needs well under 1 MB

std::string every_byte(bool descending) {
  std::string s;
  for (int b = 0; b < 256; b++) s += static_cast<char>(descending ? 255 - b : b);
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
    {"100 MB without CR", "1 2 3\n", 100 * megabyte / 6},
    {"100 MB of digits as one token", std::string(4096, '1'), 100 * 256},
    {"1 MB of Ctrl-Z", std::string(4096, '\x1A'), 256},
    {"every byte value upwards", every_byte(false), 1},
    {"every byte value downwards", every_byte(true), 1},
};

struct Answers {
  const char* name;
  Tool tool;
  std::string largest_input;  // the largest input its tables allow
  // The outcome of no_cr, one_token, all_ctrl_z, bytes_up, bytes_down and
  // largest_input: the output line, or the failure code as "#NNN".
  std::vector<std::string> outcomes;
};

ProgramCase hostile_case(const std::string& name, const std::string& input,
                         size_t repeat, const std::string& outcome) {
  ProgramCase c{name, input, 0, outcome + "\r\n", Setup::plain, {},
                memory_limit_kb, repeat};
  if (outcome[0] == '#') {
    c.status = std::stoi(outcome.substr(1));
    c.output = std::nullopt;
  }
  return c;
}

const Answers answers[] = {
    {"brisel", {BRISEL_PATH, "brisel.sis", "brisel.val"}, "32767 12 31\r\n",
     {"1900 1 28", "#106", "1899 12 31", "1899 12 31", "#106", "32767 12 31"}},
    {"gorlin", {GORLIN_PATH, "gorlin.sis", "gorlin.val"}, "9 10\r\n0 10\r\n",
     {"1/2", "#106", "1/1", "1/1", "#106", "1000000000/1000000000"}},
};

TEST(LargeInputs, EveryTool) {
  for (const Answers& a : answers) {
    std::vector<ProgramCase> cases;
    for (size_t i = 0; i < std::size(hostile); i++) {
      cases.push_back(hostile_case(std::string(a.name) + ": " + hostile[i].name,
                                   hostile[i].piece, hostile[i].repeat,
                                   a.outcomes[i]));
    }
    cases.push_back(hostile_case(std::string(a.name) + ": largest input",
                                 a.largest_input, 1, a.outcomes[5]));
    check_program(a.tool, cases);
  }
}

}  // namespace
