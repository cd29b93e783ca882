/*
 * Checks gorlin as a whole program: input text goes in, and the expected outcome is either one
 * line holding a fraction or a stop with an error status. The cases are tables of name, input and
 * outcome, which check_program takes together with the program's name. Successful runs pin the
 * arithmetic, including its 16-bit and 32-bit wrapping, while failing runs pin which values stop
 * it and with which status. The input and output failures come from a shared helper, given
 * gorlin's own sample texts.
 */
#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

constexpr char gorlin[] = "gorlin";

// Expected fractions stay unreduced, as sum over the range / sum over the row. For 3 draws among 6
// outcomes the row is 125, 75, 15, 1, so hits 0 to 1 give 200 of 216.
TEST(GorlinProgram, Fractions) {
  // Wrapped results are exact expectations: 11^9 is 2357947691, which less 2^32 is -1937019605,
  // and -32768 - 1 wraps to 32767, making row 1 add up to 32768. Fields missing at the end of the
  // input read as 0, so a lone "1" leaves the empty range 1 to 0, and the LF-only input leaves 0
  // to 0, whose count is 125.
  const std::vector<ProgramCase> cases = {
      {.name = "worked example",
       .input = "3 6\r\n0 1\r\n",
       .outcome = writes_line("200/216")},
      {.name = "empty file", .input = "", .outcome = writes_line("1/1")},
      {.name = "no draws, range without column 0",
       .input = "0 6\r\n1 1\r\n",
       .outcome = writes_line("0/1")},
      {.name = "no draws, range with column 0",
       .input = "0 6\r\n0 0\r\n",
       .outcome = writes_line("1/1")},
      {.name = "one outcome, range with the last column",
       .input = "2 1\r\n0 2\r\n",
       .outcome = writes_line("1/1")},
      {.name = "one outcome, range below the last column",
       .input = "2 1\r\n0 1\r\n",
       .outcome = writes_line("0/1")},
      {.name = "no outcomes",
       .input = "3 0\r\n0 3\r\n",
       .outcome = writes_line("0/0")},
      {.name = "negative outcomes",
       .input = "3 -1\r\n0 1\r\n",
       .outcome = writes_line("4/-1")},
      {.name = "empty range",
       .input = "4 2\r\n3 2\r\n",
       .outcome = writes_line("0/16")},
      {.name = "a one-value range",
       .input = "3 6\r\n1 1\r\n",
       .outcome = writes_line("75/216")},
      {.name = "empty range beyond the columns",
       .input = "3 6\r\n12 11\r\n",
       .outcome = writes_line("0/216")},
      {.name = "negative draws with an empty range",
       .input = "-1 6\r\n3 2\r\n",
       .outcome = writes_line("0/0")},
      {.name = "range above the draws",
       .input = "5 6\r\n7 10\r\n",
       .outcome = writes_line("0/7776")},
      {.name = "range past the draws",
       .input = "3 6\r\n2 10\r\n",
       .outcome = writes_line("16/216")},
      {.name = "last row",
       .input = "9 10\r\n0 9\r\n",
       .outcome = writes_line("1000000000/1000000000")},
      {.name = "last row, every column",
       .input = "9 6\r\n0 10\r\n",
       .outcome = writes_line("10077696/10077696")},
      {.name = "counts wrap at 32 bits",
       .input = "9 11\r\n0 9\r\n",
       .outcome = writes_line("-1937019605/-1937019605")},
      {.name = "factor wraps at 16 bits",
       .input = "1 -32768\r\n0 1\r\n",
       .outcome = writes_line("32768/32768")},
      {.name = "draws keep their low 16 bits",
       .input = "65539 6\r\n0 1\r\n",
       .outcome = writes_line("200/216")},
      {.name = "rest of each line skipped",
       .input = "3 6 7\r\n0 1 5\r\n",
       .outcome = writes_line("200/216")},
      {.name = "outcomes from the next line",
       .input = "3\r\n6 9\r\n0 1\r\n",
       .outcome = writes_line("200/216")},
      {.name = "missing last field reads 0",
       .input = "3 6\r\n1",
       .outcome = writes_line("0/216")},
      {.name = "lf line ends: skip_line passes the rest",
       .input = "3 6\n0 1\n",
       .outcome = writes_line("125/216")},
  };
  check_program(gorlin, cases);
}

// Draws above 9 stop the run even with an empty range, since the denominator still needs that row;
// negative draws stop it only when the range is not empty.
TEST(GorlinProgram, Failures) {
  // The input 10 6 / 0 x breaks two rules and expects 106, not 201: reading finishes before the
  // table limits are checked.
  const std::vector<ProgramCase> cases = {
      {.name = "draws above 9",
       .input = "10 6\r\n0 1\r\n",
       .outcome = stops(201)},
      {.name = "draws above 9 with an empty range",
       .input = "10 6\r\n3 2\r\n",
       .outcome = stops(201)},
      {.name = "largest draws",
       .input = "32767 6\r\n0 1\r\n",
       .outcome = stops(201)},
      {.name = "negative draws",
       .input = "-1 6\r\n0 1\r\n",
       .outcome = stops(201)},
      {.name = "range below column 0",
       .input = "3 6\r\n-1 1\r\n",
       .outcome = stops(201)},
      {.name = "range above column 10",
       .input = "3 6\r\n0 11\r\n",
       .outcome = stops(201)},
      // A range whose first and last count are equal holds one column, so
      // the limits apply to it as to any other that is not empty.
      {.name = "negative draws with a one-value range",
       .input = "-1 6\r\n0 0\r\n",
       .outcome = stops(201)},
      {.name = "a one-value range below column 0",
       .input = "3 6\r\n-1 -1\r\n",
       .outcome = stops(201)},
      {.name = "a one-value range above column 10",
       .input = "3 6\r\n11 11\r\n",
       .outcome = stops(201)},
      {.name = "a bad field after draws above 9",
       .input = "10 6\r\n0 x\r\n",
       .outcome = stops(106)},
      {.name = "draws above 9 leave the previous output",
       .input = "10 6\r\n0 1\r\n",
       .outcome = keeps_previous(201)},
  };
  check_program(gorlin, cases);
}

TEST(GorlinProgram, InputOutputFailures) {
  // The failing input differs from the good one only in its last field, 1x, so three numbers are
  // read before the 106.
  check_program(gorlin, io_failure_cases("3 6\r\n0 1\r\n", "200/216\r\n",
                                         "3 6\r\n0 1x\r\n", 106));
}

}  // namespace
