// brisel's rows of the suite's shared tests (tests/tool_rows.h).

#include "tests/grammar.h"
#include "tests/tool_rows.h"

namespace {

std::string brisel_input(std::mt19937& random) {
  return number(random, 1890, 2100) + blank(random) + number(random, -2, 15) +
         blank(random) + number(random, -40, 400) + line_end(random);
}

}  // namespace

ToolRows brisel_rows() {
  const std::string blanks(200, ' ');
  return {// The blanks stand between the day and the line end, so only the
          // skip_line after the date reads the second block.
          .faults = {.input = "2000 3 1\r\n",
                     .output = "2000 2 27\r\n",
                     .long_input = "2000 3 1" + blanks + "\r\n",
                     .long_output = "2000 2 27\r\n"},
          // 32767 12 31 is a Sunday.
          .large = {.without_cr = writes_line("1900 1 28"),
                    .one_token = stops(106),
                    .ctrl_z = writes_line("1899 12 31"),
                    .bytes_up = writes_line("1899 12 31"),
                    .bytes_down = stops(106),
                    .largest = writes_line("32767 12 31")},
          .grammar = brisel_input,
          .stops = {106, 201},
          .planted = {
              {"a year that is no number", "20x0 3 1\r\n", 106,
               "brisel.sis:1:1: error 106: " + meaning_106 + ": '20x0'"},
              {"a day on the next line that is no number", "2000 3\r\n  1y\r\n",
               106, "brisel.sis:2:3: error 106: " + meaning_106 + ": '1y'"},
              {"a month of 14", "2000 14 1\r\n", 201,
               "brisel.sis:1:6: error 201: " + meaning_201 + ": '14'"},
              {"a month that wraps to 14", "2000 65550 1\r\n", 201,
               "brisel.sis:1:6: error 201: " + meaning_201 + ": '65550'"},
          }};
}
