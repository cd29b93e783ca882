#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

const Tool brisel{BRISEL_PATH, "brisel.sis", "brisel.val"};

TEST(BriselProgram, Dates) {
  check_program(
      brisel,
      {
          writes_line("worked example", "2000 3 1\r\n", "2000 2 27"),
          writes_line("a Sunday at the end of a leap year", "2000 12 31\r\n",
                      "2000 12 31"),
          writes_line("empty file", "", "1899 12 31"),
          writes_line("no number fields", " \r\n\r\n", "1899 12 31"),
          writes_line("1 January 1900", "1900 1 1\r\n", "1899 12 31"),
          writes_line("6 January 1900", "1900 1 6\r\n", "1899 12 31"),
          writes_line("7 January 1900", "1900 1 7\r\n", "1900 1 7"),
          writes_line("leading zeros", "2024 03 03\r\n", "2024 3 3"),
          writes_line("a Thursday", "2024 03 07\r\n", "2024 3 3"),
          writes_line("31 December 1900", "1900 12 31\r\n", "1900 12 30"),
          writes_line("day 0", "2024 3 0\r\n", "2024 2 25"),
          writes_line("day beyond the month", "2024 1 40\r\n", "2024 2 4"),
          writes_line("month 0", "2024 0 15\r\n", "2024 1 14"),
          writes_line("negative month", "2024 -3 15\r\n", "2024 1 14"),
          writes_line("month 13", "2024 13 5\r\n", "2025 1 5"),
          writes_line("year before 1900", "1899 12 31\r\n", "1900 12 30"),
          writes_line("negative count lowered to zero", "1900 1 -5\r\n",
                      "1899 12 31"),
          writes_line("negative count kept", "1900 1 -7\r\n", "1900 1 -7"),
          writes_line("largest year", "32767 12 31\r\n", "32767 12 31"),
          writes_line("fields on three lines", "2000\r\n3\r\n1\r\n",
                      "2000 2 27"),
          writes_line("lf line ends", "2000\n3\n1\n", "2000 2 27"),
          writes_line("rest of the line ignored", "2000 3 1 junk\r\nmore",
                      "2000 2 27"),
          writes_line("missing day reads 0", "2000 3", "2000 2 27"),
          writes_line("year keeps its low 16 bits", "67536 3 1\r\n",
                      "2000 2 27"),
          writes_line("hexadecimal fields", "$7D0 $3 +1\r\n", "2000 2 27"),
          writes_line("ctrl-z ends the text",
                      "2000 3\x1A"
                      "1\r\n",
                      "2000 2 27"),
          writes_line("year -32768 counts every year from 1900",
                      "-32768 1 1\r\n", "32767 12 31"),
          writes_line("the year wraps past 32767", "32767 13 20\r\n",
                      "-32768 1 14"),
          writes_line("the largest count", "-32768 13 32767\r\n",
                      "-32678 9 16"),
      });
}

TEST(BriselProgram, Failures) {
  std::vector<ProgramCase> cases = {
      {"month 14 is outside the limits", "2024 14 1\r\n", 201, std::nullopt},
      {"month -32768 is outside the limits", "2024 -32768 1\r\n", 201,
       std::nullopt},
      {"a bad day field comes first", "2024 14 x\r\n", 106, std::nullopt},
      {"bad number", "2024 3 1x\r\n", 106, std::nullopt},
      {"month 14 leaves the previous output", "2024 14 1\r\n", 201,
       previous_output, Setup::output_exists},
  };
  for (ProgramCase& c :
       io_failure_cases("2000 3 1\r\n", "2000 2 27\r\n", "2000 x 1\r\n", 106)) {
    cases.push_back(c);
  }
  check_program(brisel, cases);
}

}  // namespace
