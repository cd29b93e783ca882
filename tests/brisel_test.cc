/*
 * Runs the brisel program on small input texts and checks what each run leaves, an output line or
 * a failure status. The program turns a year, month and day into a count of days from 31 December
 * 1899 and writes the Sunday that starts that week. The tables cover dates, rejected fields and,
 * through shared cases, file failures.
 */
#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

constexpr char brisel[] = "brisel";

// Day 0 is a Sunday, so the count drops its remainder by 7: 1 March 2000 is day 36585, remainder
// 3, giving 36582, 27 February. The remainder keeps the count's sign, so -5 rises to 0 while -7
// stays. Months 0 and -3 count as January.
TEST(BriselProgram, Dates) {
  // The Ctrl-Z literals are split because a hex escape takes in every hex digit behind it, here
  // the 5 or the 1.
  check_program(
      brisel,
      {
          {"worked example", "2000 3 1\r\n", writes_line("2000 2 27")},
          {"a Sunday at the end of a leap year", "2000 12 31\r\n",
           writes_line("2000 12 31")},
          {"empty file", "", writes_line("1899 12 31")},
          {"no number fields", " \r\n\r\n", writes_line("1899 12 31")},
          {"1 January 1900", "1900 1 1\r\n", writes_line("1899 12 31")},
          {"6 January 1900", "1900 1 6\r\n", writes_line("1899 12 31")},
          {"7 January 1900", "1900 1 7\r\n", writes_line("1900 1 7")},
          {"leading zeros", "2024 03 03\r\n", writes_line("2024 3 3")},
          {"a Thursday", "2024 03 07\r\n", writes_line("2024 3 3")},
          {"31 December 1900", "1900 12 31\r\n", writes_line("1900 12 30")},
          {"day 0", "2024 3 0\r\n", writes_line("2024 2 25")},
          {"day beyond the month", "2024 1 40\r\n", writes_line("2024 2 4")},
          {"month 0", "2024 0 15\r\n", writes_line("2024 1 14")},
          {"negative month", "2024 -3 15\r\n", writes_line("2024 1 14")},
          {"month 13", "2024 13 5\r\n", writes_line("2025 1 5")},
          {"year before 1900", "1899 12 31\r\n", writes_line("1900 12 30")},
          {"negative count lowered to zero", "1900 1 -5\r\n",
           writes_line("1899 12 31")},
          {"negative count kept", "1900 1 -7\r\n", writes_line("1900 1 -7")},
          {"largest year", "32767 12 31\r\n", writes_line("32767 12 31")},
          {"fields on three lines", "2000\r\n3\r\n1\r\n",
           writes_line("2000 2 27")},
          {"lf line ends", "2000\n3\n1\n", writes_line("2000 2 27")},
          {"rest of the line ignored", "2000 3 1 junk\r\nmore",
           writes_line("2000 2 27")},
          {"missing day reads 0", "2000 3", writes_line("2000 2 27")},
          {"year keeps its low 16 bits", "67536 3 1\r\n",
           writes_line("2000 2 27")},
          {"hexadecimal fields", "$7D0 $3 +1\r\n", writes_line("2000 2 27")},
          // 10 March 2000 is a Friday.
          {"leading zeros, a tab before the line end", "2000 3 00010\t\r\n",
           writes_line("2000 3 5")},
          // The day reads 0: 29 February 2000, a Tuesday.
          {"ctrl-z ends the text before the day",
           "2000 3\x1A"
           "5\r\n",
           writes_line("2000 2 27")},
          {"ctrl-z ends the text",
           "2000 3\x1A"
           "1\r\n",
           writes_line("2000 2 27")},
          {"year -32768 counts every year from 1900", "-32768 1 1\r\n",
           writes_line("32767 12 31")},
          {"the year wraps past 32767", "32767 13 20\r\n",
           writes_line("-32768 1 14")},
          {"the largest count", "-32768 13 32767\r\n",
           writes_line("-32678 9 16")},
      });
}

// All three fields are converted before the month is checked, so a bad day wins over month 14 with
// 106. The output must be opened after that check, as opening empties an existing file.
TEST(BriselProgram, Failures) {
  check_program(
      brisel,
      {
          {"month 14 is outside the limits", "2024 14 1\r\n", stops(201)},
          {"month -32768 is outside the limits", "2024 -32768 1\r\n",
           stops(201)},
          {"a bad day field comes first", "2024 14 x\r\n", stops(106)},
          {"bad number", "2024 3 1x\r\n", stops(106)},
          {"month 14 leaves the previous output", "2024 14 1\r\n",
           keeps_previous(201)},
      });
}

// The last input fails at its month field, x, which is no number.
TEST(BriselProgram, InputOutputFailures) {
  check_program(brisel, io_failure_cases("2000 3 1\r\n", "2000 2 27\r\n",
                                         "2000 x 1\r\n", 106));
}

}  // namespace
