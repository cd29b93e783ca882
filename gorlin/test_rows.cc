// gorlin's rows of the suite's shared tests (tests/tool_rows.h).

#include "tests/grammar.h"
#include "tests/tool_rows.h"

namespace {

// The bounds passed for draws (-2 to 11) and for both range ends (-2 to 12) go past the table's
// limits of 9 draws and columns 0 to 10, so inputs can fall on either side of within_table. The
// two ends are drawn separately, so a range can also be empty, which is accepted even with
// negative draws.
std::string gorlin_input(std::mt19937& random) {
  return number(random, -2, 11) + blank(random) + number(random, -3, 20) +
         line_end(random) + number(random, -2, 12) + blank(random) +
         number(random, -2, 12) + line_end(random);
}

}  // namespace

// The expected fraction stays unreduced: for 3 draws of 6 outcomes, columns 0 and 1 hold 125 and
// 75, giving 200 over 6^3 = 216. Each planted 201 input breaks one condition of within_table; the
// -1 draws need the non-empty range 0 to 1 to be refused.
ToolRows gorlin_rows() {
  // These follow the last number, so the four values read, and hence the output, stay the same.
  const std::string blanks(200, ' ');
  return {// Blanks on the last line: the skip_line after the range reads the
          // second block.
          .faults = {.input = "3 6\r\n0 1\r\n",
                     .output = "200/216\r\n",
                     .long_input = "3 6\r\n0 1" + blanks + "\r\n",
                     .long_output = "200/216\r\n"},
          // Nine draws of ten outcomes, every hit count in the range.
          .large = {.without_cr = writes_line("1/2"),
                    .one_token = stops(106),
                    .ctrl_z = writes_line("1/1"),
                    .bytes_up = writes_line("1/1"),
                    .bytes_down = stops(106),
                    .largest = writes_line("1000000000/1000000000")},
          .grammar = gorlin_input,
          .stops = {106, 201},
          .planted = {
              {"a range end that is no number", "3 6\r\n0 1.5\r\n", 106,
               "gorlin.sis:2:3: error 106: " + meaning_106 + ": '1.5'"},
              {"more than 9 draws", "10 6\r\n0 1\r\n", 201,
               "gorlin.sis:1:1: error 201: " + meaning_201 + ": '10'"},
              {"draws below 0 with a range", "-1 6\r\n0 1\r\n", 201,
               "gorlin.sis:1:1: error 201: " + meaning_201 + ": '-1'"},
              {"a range from below 0", "3 6\r\n-1 1\r\n", 201,
               "gorlin.sis:2:1: error 201: " + meaning_201 + ": '-1'"},
              {"a range to past 10", "3 6\r\n0  11\r\n", 201,
               "gorlin.sis:2:4: error 201: " + meaning_201 + ": '11'"},
          }};
}
