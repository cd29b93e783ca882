// Very large and hostile inputs: every tool finishes on each of them with its
// output or its failure line, and in memory that does not grow with the
// input.  Slow: these write some hundred megabytes.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/program_test.h"

namespace {

constexpr size_t megabyte = 1 << 20;
constexpr long memory_limit_kb = 2048;  // a static tool needs well under 1 MB

std::string repeated_text(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; i++) s += piece;
  return s;
}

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
  ProgramCase c{name, input,           0,     outcome + "\r\n", Setup::plain,
                {},   memory_limit_kb, repeat};
  if (outcome[0] == '#') {
    c.status = std::stoi(outcome.substr(1));
    c.output = std::nullopt;
  }
  return c;
}

// 1000 records: record 2 (owner 1) is the parent of all the later ones, so
// those of owners 2 and 3 have record 2 as their head.
std::string thousand_records() {
  std::string s = "1000\r\n1 0 0\r\n2 1 1\r\n";
  for (int k = 3; k <= 1000; k++) {
    s += std::to_string(k) + " 2 " + std::to_string(k % 3 + 1) + "\r\n";
  }
  return s;
}

// Two set texts of 1000 bytes each.
std::string two_long_letter_sets() {
  std::string a = "{", b = "{";
  for (int i = 0; i < 499; i++) {
    a += "a,";
    b += "z,";
  }
  return a + "}+" + b + "}\r\n";
}

// 50 words of 100 letters, in both sets in opposite orders: the union holds
// the 50 words once each.
std::vector<std::string> fifty_words() {
  std::vector<std::string> words;
  for (int i = 0; i < 50; i++) {
    std::string w;
    for (int j = 0; j < 100; j++)
      w += static_cast<char>('a' + (i * 7 + j * (i % 5 + 1)) % 26);
    words.push_back(w);
  }
  return words;
}

std::string fifty_word_union() {
  const std::vector<std::string> words = fifty_words();
  std::string a = "{", b = "{";
  for (int i = 0; i < 50; i++) {
    a += (i ? "," : "") + words[static_cast<size_t>(i)];
    b += (i ? "," : "") + words[static_cast<size_t>(49 - i)];
  }
  return a + "}+" + b + "}";
}

std::string fifty_words_sorted() {
  std::vector<std::string> words = fifty_words();
  std::sort(words.begin(), words.end());
  std::string s = "{";
  for (size_t i = 0; i < words.size(); i++) s += (i ? "," : "") + words[i];
  return s + "}";
}

const Answers answers[] = {
    {"brisel",
     {BRISEL_PATH, "brisel.sis", "brisel.val"},
     "32767 12 31\r\n",
     {"1900 1 28", "#106", "1899 12 31", "1899 12 31", "#106", "32767 12 31"}},
    {"gorlin",
     {GORLIN_PATH, "gorlin.sis", "gorlin.val"},
     "9 10\r\n0 10\r\n",
     {"1/2", "#106", "1/1", "1/1", "#106", "1000000000/1000000000"}},
    // "ba" 500 times has the one cover of pattern 1 alone: a byte lost
    // would leave a "b" without one.
    {"kavomi",
     {KAVOMI_PATH, "kavomi.sis", "kavomi.val"},
     "1 2 3 4 5 6\r\n" + repeated_text("ba", 500) + "\r\n",
     {"0", "#106", "0", "0", "#106", "0"}},
    {"kintra",
     {KINTRA_PATH, "kintra.sis", "kintra.val"},
     thousand_records(),
     {"0", "#106", "0", "0", "#106", "1\r\n1 2 3"}},
    {"tulsen_letters",
     {TULSEN_LETTERS_PATH, "tulsen.sis", "tulsen.val"},
     two_long_letter_sets(),
     {"#100", "#100", "#100", "#100", "#100", "{a,z}"}},
    {"tulsen_words",
     {TULSEN_WORDS_PATH, "tulsen.sis", "tulsen.val"},
     fifty_word_union(),
     {"#201", "#201", "#201", "#201", "#201", fifty_words_sorted()}},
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
