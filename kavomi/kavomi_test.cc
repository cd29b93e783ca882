#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

constexpr char kavomi[] = "kavomi";

const std::string example_costs = "1 2 3 4 5 6\r\n";
const std::string example = example_costs + "feeble ox!\r\n";

TEST(KavomiProgram, Results) {
  const std::vector<ProgramCase> cases = {
      {.name = "worked example", .input = example, .outcome = writes_line("3")},
      {.name = "text ends at the end of the file",
       .input = example_costs + "feeble ox!",
       .outcome = writes_line("3")},
      {.name = "empty text line",
       .input = example_costs + "\r\nfeeble a\r\n",
       .outcome = writes_line("0")},
      {.name = "file ends after the costs",
       .input = "1 2 3 4 5 6",
       .outcome = writes_line("0")},
      {.name = "file ends after the costs line",
       .input = example_costs,
       .outcome = writes_line("0")},
      {.name = "empty file", .input = "", .outcome = writes_line("0")},
      {.name = "no letters",
       .input = example_costs + "0123 ,.;!?\t\x01\x7F\x80\xFF{`@[\r\n",
       .outcome = writes_line("0")},
      {.name = "uppercase letters are no letters",
       .input = example_costs + "FEEBLE\r\n",
       .outcome = writes_line("0")},
      {.name = "uppercase first letter",
       .input = example_costs + "Feeble\r\n",
       .outcome = writes_line("0")},
      {.name = "a one-letter word",
       .input = example_costs + "feeble a\r\n",
       .outcome = writes_line("-1")},
      {.name = "two vowels",
       .input = example_costs + "aa\r\n",
       .outcome = writes_line("-1")},
      {.name = "consonant vowel consonant",
       .input = example_costs + "bab\r\n",
       .outcome = writes_line("-1")},
      {.name = "y is a consonant in eye",
       .input = example_costs + "eye\r\n",
       .outcome = writes_line("-1")},
      {.name = "y is a consonant in ya",
       .input = example_costs + "ya\r\n",
       .outcome = writes_line("0")},
      {.name = "a digit splits a word",
       .input = example_costs + "fee1ble\r\n",
       .outcome = writes_line("0")},
      {.name = "negative costs wrap",
       .input = "-1 -1 1 1 0 0\r\nfeeble\r\n",
       .outcome = writes_line("65531")},
      {.name = "totals past 65535 wrap",
       .input = "30000 30000 1 1 0 0\r\nfeeble\r\n",
       .outcome = writes_line("24462")},
      {.name = "the maximum wraps to 0",
       .input = "2 0 32767 32767 0 0\r\nfeeble ba\r\n",
       .outcome = writes_line("65530")},
      // "feeble" has two covers, XYY XXY and then XY YX XY, which meet
      // at its end in that order.  The totals are compared in 32 bits:
      // a total below 0 is less than the other one there, and a total
      // of 65536 and more is greater, though each is stored as a Word
      // on the other side of it.
      {.name = "a total below 0 is the cheaper",
       .input = "-1 1 3 2 0 0\r\nfeeble\r\n",
       .outcome = writes_line("6")},
      {.name = "a total past 65535 is the dearer",
       .input = "32767 4 3 2 0 0\r\nfeeble\r\n",
       .outcome = writes_line("65533")},
      {.name = "40000 is stored as -25536",
       .input = "40000 2 3 4 5 6\r\nfeeble\r\n",
       .outcome = writes_line("14459")},
      {.name = "costs keep their low 16 bits",
       .input = "65537 2 3 4 5 6\r\nfeeble ox!\r\n",
       .outcome = writes_line("3")},
      {.name = "costs on six lines",
       .input = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nfeeble ox!\r\n",
       .outcome = writes_line("3")},
      {.name = "further fields on the sixth line",
       .input = "1 2 3 4 5 6 7 a\r\nfeeble ox!\r\n",
       .outcome = writes_line("3")},
      {.name = "lf line ends: no text",
       .input = "1 2 3 4 5 6\nfeeble ox!\n",
       .outcome = writes_line("0")},
      {.name = "lf line ends: the text follows the next cr",
       .input = "1 2 3 4 5 6\na\r\nfeeble ox!\r\n",
       .outcome = writes_line("3")},
      {.name = "a lone lf belongs to the text",
       .input = example_costs + "feeble\na\r\n",
       .outcome = writes_line("-1")},
      {.name = "ctrl-z ends the text",
       .input = example_costs + "feeble\x1A a\r\n",
       .outcome = writes_line("3")},
  };
  check_program(kavomi, cases);
}

// A word of 1000 letters: "ba" 497 times, each piece costing 1, then
// "feeble", whose two covers cost 4 and 7.  Without its last byte the text
// ends in "feebl", which has the one cover of patterns 1 and 5.
const std::string long_word = [] {
  std::string text;
  for (int k = 0; k < 497; k++) text += "ba";
  return text + "feeble";
}();

// The costs line padded so that its CR is the last byte of the first
// 128-byte block and its LF the first of the next: the text that follows
// starts behind that LF.
const std::string costs_to_block_end =
    "1 2 3 4 5 6" + std::string(116, ' ') + "\r";

TEST(KavomiProgram, TextLimit) {
  ASSERT_EQ(costs_to_block_end.size(), 128u);
  ASSERT_EQ(long_word.size(), 1000u);
  const std::vector<ProgramCase> cases = {
      {.name = "1000 bytes are read in full",
       .input = example_costs + long_word + "\r\n",
       .outcome = writes_line("3")},
      {.name = "1000 bytes up to the end of the file",
       .input = example_costs + long_word,
       .outcome = writes_line("3")},
      {.name = "1000 bytes behind a cr lf across blocks",
       .input = costs_to_block_end + "\n" + long_word + "\r\n",
       .outcome = writes_line("3")},
      {.name = "1001 bytes are outside the limits",
       .input = example_costs + long_word + "a\r\n",
       .outcome = stops(201)},
      {.name = "1001 bytes up to the end of the file",
       .input = example_costs + long_word + " ",
       .outcome = stops(201)},
      {.name = "1001 bytes leave the previous output",
       .input = example_costs + long_word + "a\r\n",
       .outcome = keeps_previous(201)},
  };
  check_program(kavomi, cases);
}

TEST(KavomiProgram, InputOutputFailures) {
  check_program(kavomi, io_failure_cases(example, "3\r\n",
                                         "1 2 x 4 5 6\r\nfeeble ox!\r\n", 106));
}

}  // namespace
