#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

const Tool kavomi{KAVOMI_PATH, "kavomi.sis", "kavomi.val"};

const std::string example_costs = "1 2 3 4 5 6\r\n";
const std::string example = example_costs + "feeble ox!\r\n";

TEST(KavomiProgram, Results) {
  check_program(
      kavomi,
      {
          writes_line("worked example", example, "3"),
          writes_line("text ends at the end of the file",
                      example_costs + "feeble ox!", "3"),
          writes_line("empty text line", example_costs + "\r\nfeeble a\r\n",
                      "0"),
          writes_line("file ends after the costs", "1 2 3 4 5 6", "0"),
          writes_line("file ends after the costs line", example_costs, "0"),
          writes_line("empty file", "", "0"),
          writes_line("no letters",
                      example_costs + "0123 ,.;!?\t\x01\x7F\x80\xFF{`@[\r\n",
                      "0"),
          writes_line("uppercase letters are no letters",
                      example_costs + "FEEBLE\r\n", "0"),
          writes_line("uppercase first letter", example_costs + "Feeble\r\n",
                      "0"),
          writes_line("a one-letter word", example_costs + "feeble a\r\n",
                      "-1"),
          writes_line("two vowels", example_costs + "aa\r\n", "-1"),
          writes_line("consonant vowel consonant", example_costs + "bab\r\n",
                      "-1"),
          writes_line("y is a consonant in eye", example_costs + "eye\r\n",
                      "-1"),
          writes_line("y is a consonant in ya", example_costs + "ya\r\n", "0"),
          writes_line("a digit splits a word", example_costs + "fee1ble\r\n",
                      "0"),
          writes_line("negative costs wrap", "-1 -1 1 1 0 0\r\nfeeble\r\n",
                      "65531"),
          writes_line("totals past 65535 wrap",
                      "30000 30000 1 1 0 0\r\nfeeble\r\n", "24462"),
          writes_line("the maximum wraps to 0",
                      "2 0 32767 32767 0 0\r\nfeeble ba\r\n", "65530"),
          // "feeble" has two covers, XYY XXY and then XY YX XY, which meet
          // at its end in that order.  The totals are compared in 32 bits:
          // a total below 0 is less than the other one there, and a total
          // of 65536 and more is greater, though each is stored as a Word
          // on the other side of it.
          writes_line("a total below 0 is the cheaper",
                      "-1 1 3 2 0 0\r\nfeeble\r\n", "6"),
          writes_line("a total past 65535 is the dearer",
                      "32767 4 3 2 0 0\r\nfeeble\r\n", "65533"),
          writes_line("40000 is stored as -25536",
                      "40000 2 3 4 5 6\r\nfeeble\r\n", "14459"),
          writes_line("costs keep their low 16 bits",
                      "65537 2 3 4 5 6\r\nfeeble ox!\r\n", "3"),
          writes_line("costs on six lines",
                      "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nfeeble ox!\r\n", "3"),
          writes_line("further fields on the sixth line",
                      "1 2 3 4 5 6 7 a\r\nfeeble ox!\r\n", "3"),
          writes_line("lf line ends: no text", "1 2 3 4 5 6\nfeeble ox!\n",
                      "0"),
          writes_line("lf line ends: the text follows the next cr",
                      "1 2 3 4 5 6\na\r\nfeeble ox!\r\n", "3"),
          writes_line("a lone lf belongs to the text",
                      example_costs + "feeble\na\r\n", "-1"),
          writes_line("ctrl-z ends the text",
                      example_costs + "feeble\x1A a\r\n", "3"),
      });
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
  check_program(
      kavomi,
      {
          writes_line("1000 bytes are read in full",
                      example_costs + long_word + "\r\n", "3"),
          writes_line("1000 bytes up to the end of the file",
                      example_costs + long_word, "3"),
          writes_line("1000 bytes behind a cr lf across blocks",
                      costs_to_block_end + "\n" + long_word + "\r\n", "3"),
          {"1001 bytes are outside the limits",
           example_costs + long_word + "a\r\n", 201, std::nullopt},
          {"1001 bytes up to the end of the file",
           example_costs + long_word + " ", 201, std::nullopt},
          {"1001 bytes leave the previous output",
           example_costs + long_word + "a\r\n", 201, previous_output,
           Setup::output_exists},
      });
}

TEST(KavomiProgram, Failures) {
  check_program(kavomi, io_failure_cases(example, "3\r\n",
                                         "1 2 x 4 5 6\r\nfeeble ox!\r\n", 106));
}

}  // namespace
