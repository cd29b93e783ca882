#include <gtest/gtest.h>

#include "tests/program_test.h"

namespace {

constexpr char kavomi[] = "kavomi";

const std::string example_costs = "1 2 3 4 5 6\r\n";
const std::string example = example_costs + "feeble ox!\r\n";

TEST(KavomiProgram, Results) {
  check_program(
      kavomi,
      {
          {"worked example", example, writes_line("3")},
          {"text ends at the end of the file", example_costs + "feeble ox!",
           writes_line("3")},
          {"empty text line", example_costs + "\r\nfeeble a\r\n",
           writes_line("0")},
          {"file ends after the costs", "1 2 3 4 5 6", writes_line("0")},
          {"file ends after the costs line", example_costs, writes_line("0")},
          {"empty file", "", writes_line("0")},
          {"no letters", example_costs + "0123 ,.;!?\t\x01\x7F\x80\xFF{`@[\r\n",
           writes_line("0")},
          {"uppercase letters are no letters", example_costs + "FEEBLE\r\n",
           writes_line("0")},
          {"uppercase first letter", example_costs + "Feeble\r\n",
           writes_line("0")},
          {"a one-letter word", example_costs + "feeble a\r\n",
           writes_line("-1")},
          {"two vowels", example_costs + "aa\r\n", writes_line("-1")},
          {"consonant vowel consonant", example_costs + "bab\r\n",
           writes_line("-1")},
          {"y is a consonant in eye", example_costs + "eye\r\n",
           writes_line("-1")},
          {"y is a consonant in ya", example_costs + "ya\r\n",
           writes_line("0")},
          {"a digit splits a word", example_costs + "fee1ble\r\n",
           writes_line("0")},
          {"negative costs wrap", "-1 -1 1 1 0 0\r\nfeeble\r\n",
           writes_line("65531")},
          {"totals past 65535 wrap", "30000 30000 1 1 0 0\r\nfeeble\r\n",
           writes_line("24462")},
          {"the maximum wraps to 0", "2 0 32767 32767 0 0\r\nfeeble ba\r\n",
           writes_line("65530")},
          // "feeble" has two covers, XYY XXY and then XY YX XY, which meet
          // at its end in that order.  The totals are compared in 32 bits:
          // a total below 0 is less than the other one there, and a total
          // of 65536 and more is greater, though each is stored as a Word
          // on the other side of it.
          {"a total below 0 is the cheaper", "-1 1 3 2 0 0\r\nfeeble\r\n",
           writes_line("6")},
          {"a total past 65535 is the dearer", "32767 4 3 2 0 0\r\nfeeble\r\n",
           writes_line("65533")},
          {"40000 is stored as -25536", "40000 2 3 4 5 6\r\nfeeble\r\n",
           writes_line("14459")},
          {"costs keep their low 16 bits", "65537 2 3 4 5 6\r\nfeeble ox!\r\n",
           writes_line("3")},
          {"costs on six lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nfeeble ox!\r\n",
           writes_line("3")},
          {"further fields on the sixth line",
           "1 2 3 4 5 6 7 a\r\nfeeble ox!\r\n", writes_line("3")},
          {"lf line ends: no text", "1 2 3 4 5 6\nfeeble ox!\n",
           writes_line("0")},
          {"lf line ends: the text follows the next cr",
           "1 2 3 4 5 6\na\r\nfeeble ox!\r\n", writes_line("3")},
          {"a lone lf belongs to the text", example_costs + "feeble\na\r\n",
           writes_line("-1")},
          {"ctrl-z ends the text", example_costs + "feeble\x1A a\r\n",
           writes_line("3")},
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
          {"1000 bytes are read in full", example_costs + long_word + "\r\n",
           writes_line("3")},
          {"1000 bytes up to the end of the file", example_costs + long_word,
           writes_line("3")},
          {"1000 bytes behind a cr lf across blocks",
           costs_to_block_end + "\n" + long_word + "\r\n", writes_line("3")},
          {"1001 bytes are outside the limits",
           example_costs + long_word + "a\r\n", stops(201)},
          {"1001 bytes up to the end of the file",
           example_costs + long_word + " ", stops(201)},
          {"1001 bytes leave the previous output",
           example_costs + long_word + "a\r\n", keeps_previous(201)},
      });
}

TEST(KavomiProgram, InputOutputFailures) {
  check_program(kavomi, io_failure_cases(example, "3\r\n",
                                         "1 2 x 4 5 6\r\nfeeble ox!\r\n", 106));
}

}  // namespace
