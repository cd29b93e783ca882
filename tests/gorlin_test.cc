/*
 * Runs the gorlin program on small inputs and checks the fraction it writes or the status it stops
 * with. An input holds draws and outcomes on its first line and a column range on its second. One
 * table covers results, one covers run-time stops, and the last hands the worked example to the
 * shared input/output failure cases.
 */
#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

constexpr char gorlin[] = "gorlin";

// The expected values follow the binomial expansion: column k counts C(draws, k) * (outcomes -
// 1)^(draws - k), and the bottom is the sum of the whole row. For 3 draws of 6 the row is 125, 75,
// 15, 1, so range 0 to 1 gives 200 of 216.
TEST(GorlinProgram, Fractions) {
  // The wrap cases pin exact integer widths: 11^9 is 2357947691, which less 2^32 is -1937019605,
  // and -32768 - 1 wraps to 32767, so its row sums to 32768.
  check_program(
      gorlin,
      {
          {"worked example", "3 6\r\n0 1\r\n", writes_line("200/216")},
          {"empty file", "", writes_line("1/1")},
          {"no draws, range without column 0", "0 6\r\n1 1\r\n",
           writes_line("0/1")},
          {"no draws, range with column 0", "0 6\r\n0 0\r\n",
           writes_line("1/1")},
          {"one outcome, range with the last column", "2 1\r\n0 2\r\n",
           writes_line("1/1")},
          {"one outcome, range below the last column", "2 1\r\n0 1\r\n",
           writes_line("0/1")},
          {"no outcomes", "3 0\r\n0 3\r\n", writes_line("0/0")},
          {"negative outcomes", "3 -1\r\n0 1\r\n", writes_line("4/-1")},
          {"empty range", "4 2\r\n3 2\r\n", writes_line("0/16")},
          {"a one-value range", "3 6\r\n1 1\r\n", writes_line("75/216")},
          {"empty range beyond the columns", "3 6\r\n12 11\r\n",
           writes_line("0/216")},
          {"negative draws with an empty range", "-1 6\r\n3 2\r\n",
           writes_line("0/0")},
          {"range above the draws", "5 6\r\n7 10\r\n", writes_line("0/7776")},
          {"range past the draws", "3 6\r\n2 10\r\n", writes_line("16/216")},
          {"last row", "9 10\r\n0 9\r\n", writes_line("1000000000/1000000000")},
          {"last row, every column", "9 6\r\n0 10\r\n",
           writes_line("10077696/10077696")},
          {"counts wrap at 32 bits", "9 11\r\n0 9\r\n",
           writes_line("-1937019605/-1937019605")},
          {"factor wraps at 16 bits", "1 -32768\r\n0 1\r\n",
           writes_line("32768/32768")},
          {"draws keep their low 16 bits", "65539 6\r\n0 1\r\n",
           writes_line("200/216")},
          {"rest of each line skipped", "3 6 7\r\n0 1 5\r\n",
           writes_line("200/216")},
          {"outcomes from the next line", "3\r\n6 9\r\n0 1\r\n",
           writes_line("200/216")},
          {"missing last field reads 0", "3 6\r\n1", writes_line("0/216")},
          {"lf line ends: skip_line passes the rest", "3 6\n0 1\n",
           writes_line("125/216")},
      });
}

// Draws above 9 stop with 201 even when the range is empty, while negative draws do so only with a
// range that is not empty. The bad field gives 106 rather than 201, so the whole input must be
// read before the draws are checked.
TEST(GorlinProgram, Failures) {
  check_program(
      gorlin,
      {
          {"draws above 9", "10 6\r\n0 1\r\n", stops(201)},
          {"draws above 9 with an empty range", "10 6\r\n3 2\r\n", stops(201)},
          {"largest draws", "32767 6\r\n0 1\r\n", stops(201)},
          {"negative draws", "-1 6\r\n0 1\r\n", stops(201)},
          {"range below column 0", "3 6\r\n-1 1\r\n", stops(201)},
          {"range above column 10", "3 6\r\n0 11\r\n", stops(201)},
          // A range whose first and last count are equal holds one column, so
          // the limits apply to it as to any other that is not empty.
          {"negative draws with a one-value range", "-1 6\r\n0 0\r\n",
           stops(201)},
          {"a one-value range below column 0", "3 6\r\n-1 -1\r\n", stops(201)},
          {"a one-value range above column 10", "3 6\r\n11 11\r\n", stops(201)},
          {"a bad field after draws above 9", "10 6\r\n0 x\r\n", stops(106)},
          {"draws above 9 leave the previous output", "10 6\r\n0 1\r\n",
           keeps_previous(201)},
      });
}

TEST(GorlinProgram, InputOutputFailures) {
  // The second input spoils the last field, 1x, and expects the same 106 as the bad field above.
  check_program(gorlin, io_failure_cases("3 6\r\n0 1\r\n", "200/216\r\n",
                                         "3 6\r\n0 1x\r\n", 106));
}

}  // namespace
