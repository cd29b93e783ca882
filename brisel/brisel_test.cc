/*
 * Runs brisel on small input texts and compares how each run ends with a stated outcome. Each test
 * builds a table of ProgramCase values, pairing an input with the date line the run must write or
 * the code it must stop with, and hands the table to check_program. The expected dates follow from
 * the day arithmetic in brisel/calendar.cc: the date becomes a day count, the count is lowered to
 * a multiple of 7, and that count becomes a date again. Separate tables cover computed dates,
 * refused input, input that arrives in pieces, and input and output failures.
 */
#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

constexpr char brisel[] = "brisel";

// An out-of-range day or month is mostly not an error here. The day is simply added to the count,
// so day 40 of January runs on into February, and a month below 2 adds no months, so months 0 and
// -3 both give the January result.
TEST(BriselProgram, Dates) {
  // Traces for the less obvious rows: 1899 12 31 counts 31 + 334 = 365 with no years added, is
  // lowered to 364 and so lands on 1900 12 30. Day -5 gives count -5, whose truncated remainder is
  // -5, so it moves up to 0, while -7 is already a multiple and stays. Year 67536 is 65536 + 2000,
  // hence 2000. The 33-byte field reads as year 7, so 7 6 15 counts 151 + 15 = 166, lowered to
  // 161, which is 1900 6 10.
  const std::vector<ProgramCase> cases = {
      {.name = "worked example",
       .input = "2000 3 1\r\n",
       .outcome = writes_line("2000 2 27")},
      {.name = "a Sunday at the end of a leap year",
       .input = "2000 12 31\r\n",
       .outcome = writes_line("2000 12 31")},
      {.name = "empty file", .input = "", .outcome = writes_line("1899 12 31")},
      {.name = "no number fields",
       .input = " \r\n\r\n",
       .outcome = writes_line("1899 12 31")},
      {.name = "1 January 1900",
       .input = "1900 1 1\r\n",
       .outcome = writes_line("1899 12 31")},
      {.name = "6 January 1900",
       .input = "1900 1 6\r\n",
       .outcome = writes_line("1899 12 31")},
      {.name = "7 January 1900",
       .input = "1900 1 7\r\n",
       .outcome = writes_line("1900 1 7")},
      {.name = "leading zeros",
       .input = "2024 03 03\r\n",
       .outcome = writes_line("2024 3 3")},
      {.name = "a Thursday",
       .input = "2024 03 07\r\n",
       .outcome = writes_line("2024 3 3")},
      {.name = "31 December 1900",
       .input = "1900 12 31\r\n",
       .outcome = writes_line("1900 12 30")},
      {.name = "day 0",
       .input = "2024 3 0\r\n",
       .outcome = writes_line("2024 2 25")},
      {.name = "day beyond the month",
       .input = "2024 1 40\r\n",
       .outcome = writes_line("2024 2 4")},
      {.name = "month 0",
       .input = "2024 0 15\r\n",
       .outcome = writes_line("2024 1 14")},
      {.name = "negative month",
       .input = "2024 -3 15\r\n",
       .outcome = writes_line("2024 1 14")},
      {.name = "month 13",
       .input = "2024 13 5\r\n",
       .outcome = writes_line("2025 1 5")},
      {.name = "year before 1900",
       .input = "1899 12 31\r\n",
       .outcome = writes_line("1900 12 30")},
      {.name = "negative count lowered to zero",
       .input = "1900 1 -5\r\n",
       .outcome = writes_line("1899 12 31")},
      {.name = "negative count kept",
       .input = "1900 1 -7\r\n",
       .outcome = writes_line("1900 1 -7")},
      {.name = "largest year",
       .input = "32767 12 31\r\n",
       .outcome = writes_line("32767 12 31")},
      {.name = "fields on three lines",
       .input = "2000\r\n3\r\n1\r\n",
       .outcome = writes_line("2000 2 27")},
      {.name = "lf line ends",
       .input = "2000\n3\n1\n",
       .outcome = writes_line("2000 2 27")},
      {.name = "rest of the line ignored",
       .input = "2000 3 1 junk\r\nmore",
       .outcome = writes_line("2000 2 27")},
      {.name = "missing day reads 0",
       .input = "2000 3",
       .outcome = writes_line("2000 2 27")},
      {.name = "year keeps its low 16 bits",
       .input = "67536 3 1\r\n",
       .outcome = writes_line("2000 2 27")},
      {.name = "hexadecimal fields",
       .input = "$7D0 $3 +1\r\n",
       .outcome = writes_line("2000 2 27")},
      // 10 March 2000 is a Friday.
      {.name = "leading zeros, a tab before the line end",
       .input = "2000 3 00010\t\r\n",
       .outcome = writes_line("2000 3 5")},
      // The day reads 0: 29 February 2000, a Tuesday.
      {.name = "ctrl-z ends the text before the day",
       .input = "2000 3\x1A"
                "5\r\n",
       .outcome = writes_line("2000 2 27")},
      {.name = "ctrl-z ends the text",
       .input = "2000 3\x1A"
                "1\r\n",
       .outcome = writes_line("2000 2 27")},
      {.name = "year -32768 counts every year from 1900",
       .input = "-32768 1 1\r\n",
       .outcome = writes_line("32767 12 31")},
      {.name = "the year wraps past 32767",
       .input = "32767 13 20\r\n",
       .outcome = writes_line("-32768 1 14")},
      // Only the first 32 bytes of a field count, here 31 zeros and the 7
      // that ends the first block; the 9 behind them is dropped.
      {.name = "a field of 33 bytes across the block end",
       .input = std::string(96, ' ') + std::string(31, '0') + "79 6 15\r\n",
       .outcome = writes_line("1900 6 10")},
      {.name = "the largest count",
       .input = "-32768 13 32767\r\n",
       .outcome = writes_line("-32678 9 16")},
  };
  check_program(brisel, cases);
}

TEST(BriselProgram, Failures) {
  // All three fields are read before the month is checked, so a bad day gives 106 even beside
  // month 14. The check takes month - 1 in 16 bits: 14 gives 13, above the limit of 12, and -32768
  // wraps to 32767.
  const std::vector<ProgramCase> cases = {
      {.name = "month 14 is outside the limits",
       .input = "2024 14 1\r\n",
       .outcome = stops(201)},
      {.name = "month -32768 is outside the limits",
       .input = "2024 -32768 1\r\n",
       .outcome = stops(201)},
      {.name = "a bad day field comes first",
       .input = "2024 14 x\r\n",
       .outcome = stops(106)},
      {.name = "bad number", .input = "2024 3 1x\r\n", .outcome = stops(106)},
      {.name = "month 14 leaves the previous output",
       .input = "2024 14 1\r\n",
       .outcome = keeps_previous(201)},
  };
  check_program(brisel, cases);
}

// Every tool reads its input through the same blocks, so brisel stands for
// all: a read that comes back short of a block, as from a pipe, is not the
// end of the file, which only a read of no bytes is.
TEST(BriselProgram, InputInPieces) {
  // The first piece is the 6 bytes "2000 3". Stopping there would count to 29 February and give
  // 2000 2 27, so the expected 2000 3 5 shows that the second piece was read too.
  const std::vector<ProgramCase> cases = {
      // 10 March 2000 is a Friday; "2000 3" alone would read the day as 0.
      {.name = "a pipe gives the date in two pieces",
       .input = "2000 3 10\r\n",
       .outcome = writes_line("2000 3 5"),
       .setup = Setup::input_in_two_pieces,
       .first_piece = 6},
  };
  check_program(brisel, cases);
}

TEST(BriselProgram, InputOutputFailures) {
  // The output text carries its CR LF here, unlike the writes_line arguments above. The last two
  // arguments pair an input whose month is no number with its code, 106.
  check_program(brisel, io_failure_cases("2000 3 1\r\n", "2000 2 27\r\n",
                                         "2000 x 1\r\n", 106));
}

}  // namespace
