// Very large and hostile inputs: every tool finishes on each of them with its
// output or its failure line, and in memory that does not grow with the
// input.  Slow: these write some hundred megabytes.  Each tool's largest
// input is the one checked in beside its example, which the benchmark and
// the fuzzing seeds read too.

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
    {"100 MB without CR", "1 2 3\n", 100 * megabyte / 6},
    {"100 MB of digits as one token", std::string(4096, '1'),
     size_t{100} * 256},
    {"1 MB of Ctrl-Z", std::string(4096, '\x1A'), 256},
    {"every byte value upwards", every_byte(false), 1},
    {"every byte value downwards", every_byte(true), 1},
};
constexpr size_t hostile_count = std::size(hostile);

struct Answers {
  const char* name;  // the tool, which names its largest input
  Tool tool;
  Outcome to_hostile[hostile_count];  // what each hostile input gives
  Outcome to_largest;
};

// The largest input of `tool`, examples/TASK/largest.sis, and for a tool
// TASK_KIND (tulsen_words) examples/TASK/largest_KIND.sis.
std::string largest_input(const std::string& tool) {
  const size_t split = tool.find('_');
  const std::string task = tool.substr(0, split);
  const std::string kind = split == std::string::npos ? "" : tool.substr(split);
  std::ifstream file(EXAMPLES_DIR "/" + task + "/largest" + kind + ".sis",
                     std::ios::binary);
  return {std::istreambuf_iterator<char>(file),
          std::istreambuf_iterator<char>()};
}

const Answers answers[] = {
    // 32767 12 31 is a Sunday.
    {"brisel",
     {BRISEL_PATH, "brisel.sis", "brisel.val"},
     {writes_line("1900 1 28"), stops(106), writes_line("1899 12 31"),
      writes_line("1899 12 31"), stops(106)},
     writes_line("32767 12 31")},
    // Nine draws of ten outcomes, every hit count in the range.
    {"gorlin",
     {GORLIN_PATH, "gorlin.sis", "gorlin.val"},
     {writes_line("1/2"), stops(106), writes_line("1/1"), writes_line("1/1"),
      stops(106)},
     writes_line("1000000000/1000000000")},
    // One word, "abba" 250 times.  Its cheapest cover takes "ab" and "ba" all
    // along, 250 of each (750); the dearest puts "abb" and "aab" (5 + 6)
    // where that has "ab", "ba", "ab" (2 + 1 + 2), 125 times over (1500).
    {"kavomi",
     {KAVOMI_PATH, "kavomi.sis", "kavomi.val"},
     {writes_line("0"), stops(106), writes_line("0"), writes_line("0"),
      stops(106)},
     writes_line("750")},
    {"kintra",
     {KINTRA_PATH, "kintra.sis", "kintra.val"},
     {writes_line("0"), stops(106), writes_line("0"), writes_line("0"),
      stops(106)},
     writes(kintra_largest_output)},
    // Two sets of 499 letters each, every letter among them.
    {"tulsen_letters",
     {TULSEN_LETTERS_PATH, "tulsen.sis", "tulsen.val"},
     {stops(100), stops(100), stops(100), stops(100), stops(100)},
     writes_line("{a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z}")},
    {"tulsen_words",
     {TULSEN_WORDS_PATH, "tulsen.sis", "tulsen.val"},
     {stops(201), stops(201), stops(201), stops(201), stops(201)},
     writes(tulsen_words_largest_output)},
};

TEST(LargeInputs, EveryTool) {
  for (const Answers& a : answers) {
    const std::string name = a.name;
    std::vector<ProgramCase> cases;
    for (size_t i = 0; i < hostile_count; i++) {
      cases.push_back({name + ": " + hostile[i].name,
                       hostile[i].piece,
                       a.to_hostile[i],
                       Setup::plain,
                       {},
                       memory_limit_kb,
                       hostile[i].repeat});
    }
    const std::string largest = largest_input(name);
    ASSERT_FALSE(largest.empty()) << name << ": no largest input";
    cases.push_back({name + ": largest input",
                     largest,
                     a.to_largest,
                     Setup::plain,
                     {},
                     memory_limit_kb});
    check_program(a.tool, cases);
  }
}

}  // namespace
