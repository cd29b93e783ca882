// kavomi's rows of the suite's shared tests (tests/tool_rows.h).

#include "tests/grammar.h"
#include "tests/tool_rows.h"

namespace {

std::string kavomi_input(std::mt19937& random) {
  std::string text;
  for (int p = 0; p < 6; p++) text += number(random, -5, 40) + blank(random);
  text += line_end(random);
  // Mostly letters, so that many words have covers; a long line now and
  // then, past the text's limit of 1000 bytes or just short of it.
  static const char letters[] = "aeioubcdfgxyzwq  ,.!AZ\x1A\xE9";
  const unsigned length =
      roll(random, 8) == 0 ? 990 + roll(random, 30) : roll(random, 80);
  for (unsigned i = 0; i < length; i++) {
    text += letters[roll(random, (sizeof letters - 1))];
  }
  return text + line_end(random);
}

}  // namespace

ToolRows kavomi_rows() {
  const std::string blanks(200, ' ');
  return {
      .faults = {.input = "1 2 3 4 5 6\r\nfeeble ox!\r\n",
                 .output = "3\r\n",
                 .long_input = "1 2 3 4 5 6" + blanks + "\r\nfeeble ox!\r\n",
                 .long_output = "3\r\n"},
      // One word, "abba" 250 times.  Its cheapest cover takes "ab" and "ba"
      // all along, 250 of each (750); the dearest puts "abb" and "aab" (5 +
      // 6) where that has "ab", "ba", "ab" (2 + 1 + 2), 125 times over
      // (1500).
      .large = {.without_cr = writes_line("0"),
                .one_token = stops(106),
                .ctrl_z = writes_line("0"),
                .bytes_up = writes_line("0"),
                .bytes_down = stops(106),
                .largest = writes_line("750")},
      .grammar = kavomi_input,
      .stops = {106, 201},
      .planted = {
          {"a cost that is no number", "1 2 3 $x 5 6\r\nab\r\n", 106,
           "kavomi.sis:1:7: error 106: " + meaning_106 + ": '$x'"},
          {"a text past the table",
           "1 2 3 4 5 6\r\n" + std::string(1000, 'a') + "'\r\n", 201,
           "kavomi.sis:2:1001: error 201: " + meaning_201 + ": '\\''"},
      }};
}
