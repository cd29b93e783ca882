#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

const Tool gorlin{GORLIN_PATH, "gorlin.sis", "gorlin.val"};

TEST(GorlinProgram, Fractions) {
  check_program(
      gorlin,
      {
          writes_line("worked example", "3 6\r\n0 1\r\n", "200/216"),
          writes_line("empty file", "", "1/1"),
          writes_line("no draws, range without column 0", "0 6\r\n1 1\r\n",
                      "0/1"),
          writes_line("no draws, range with column 0", "0 6\r\n0 0\r\n", "1/1"),
          writes_line("one outcome, range with the last column",
                      "2 1\r\n0 2\r\n", "1/1"),
          writes_line("one outcome, range below the last column",
                      "2 1\r\n0 1\r\n", "0/1"),
          writes_line("no outcomes", "3 0\r\n0 3\r\n", "0/0"),
          writes_line("negative outcomes", "3 -1\r\n0 1\r\n", "4/-1"),
          writes_line("empty range", "4 2\r\n3 2\r\n", "0/16"),
          writes_line("a one-value range", "3 6\r\n1 1\r\n", "75/216"),
          writes_line("empty range beyond the columns", "3 6\r\n12 11\r\n",
                      "0/216"),
          writes_line("negative draws with an empty range", "-1 6\r\n3 2\r\n",
                      "0/0"),
          writes_line("range above the draws", "5 6\r\n7 10\r\n", "0/7776"),
          writes_line("range past the draws", "3 6\r\n2 10\r\n", "16/216"),
          writes_line("last row", "9 10\r\n0 9\r\n", "1000000000/1000000000"),
          writes_line("last row, every column", "9 6\r\n0 10\r\n",
                      "10077696/10077696"),
          writes_line("counts wrap at 32 bits", "9 11\r\n0 9\r\n",
                      "-1937019605/-1937019605"),
          writes_line("factor wraps at 16 bits", "1 -32768\r\n0 1\r\n",
                      "32768/32768"),
          writes_line("draws keep their low 16 bits", "65539 6\r\n0 1\r\n",
                      "200/216"),
          writes_line("rest of each line skipped", "3 6 7\r\n0 1 5\r\n",
                      "200/216"),
          writes_line("outcomes from the next line", "3\r\n6 9\r\n0 1\r\n",
                      "200/216"),
          writes_line("missing last field reads 0", "3 6\r\n1", "0/216"),
          writes_line("lf line ends: skip_line passes the rest", "3 6\n0 1\n",
                      "125/216"),
      });
}

TEST(GorlinProgram, Failures) {
  std::vector<ProgramCase> cases = {
      {"draws above 9", "10 6\r\n0 1\r\n", 201, std::nullopt},
      {"draws above 9 with an empty range", "10 6\r\n3 2\r\n", 201,
       std::nullopt},
      {"largest draws", "32767 6\r\n0 1\r\n", 201, std::nullopt},
      {"negative draws", "-1 6\r\n0 1\r\n", 201, std::nullopt},
      {"range below column 0", "3 6\r\n-1 1\r\n", 201, std::nullopt},
      {"range above column 10", "3 6\r\n0 11\r\n", 201, std::nullopt},
      // A range whose first and last count are equal holds one column, so
      // the limits apply to it as to any other that is not empty.
      {"negative draws with a one-value range", "-1 6\r\n0 0\r\n", 201,
       std::nullopt},
      {"a one-value range below column 0", "3 6\r\n-1 -1\r\n", 201,
       std::nullopt},
      {"a one-value range above column 10", "3 6\r\n11 11\r\n", 201,
       std::nullopt},
      {"a bad field after draws above 9", "10 6\r\n0 x\r\n", 106, std::nullopt},
      {"draws above 9 leave the previous output", "10 6\r\n0 1\r\n", 201,
       previous_output, Setup::output_exists},
  };
  for (ProgramCase& c : io_failure_cases("3 6\r\n0 1\r\n", "200/216\r\n",
                                         "3 6\r\n0 1x\r\n", 106)) {
    cases.push_back(c);
  }
  check_program(gorlin, cases);
}

}  // namespace
