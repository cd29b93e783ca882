// The inputs of the task tulsen that its tests build rather than spell
// out, read by the task's table (tulsen_test.cc) and by both tools' rows.

#ifndef TULSEN_TEST_INPUTS_H_
#define TULSEN_TEST_INPUTS_H_

#include <random>
#include <string>

#include "tests/grammar.h"

// Two-letter words in ascending order: aa, ab, ..., az, ba, ...
inline std::string nth_word(int n) {
  return {static_cast<char>('a' + n / 26), static_cast<char>('a' + n % 26)};
}

// The words nth_word(from) to nth_word(to - 1), joined by commas, in
// ascending order or, with `reversed`, in descending order.
inline std::string word_list(int from, int to, bool reversed = false) {
  std::string list;
  for (int i = from; i < to; i++) {
    if (!list.empty()) list += ',';
    list += nth_word(reversed ? from + to - 1 - i : i);
  }
  return list;
}

// The words `first` followed by nth_word(i), for i from `from` up to `to`
// in steps of `step`, joined by commas, in ascending order and all
// different: "ba,bb,..." for sets past a limit of distinct words.
inline std::string lettered_words(char first, int from, int to, int step = 1) {
  std::string list;
  for (int i = from; i < to; i += step) {
    if (!list.empty()) list += ',';
    list += first + nth_word(i);
  }
  return list;
}

// A brace set of words, of the grammar of both tools' input.
inline std::string brace_set(std::mt19937& random) {
  const unsigned count =
      roll(random, 12) == 0 ? 45 + roll(random, 10) : roll(random, 8);
  std::string text = "{";
  for (unsigned i = 0; i < count; i++) {
    if (i > 0) text += roll(random, 15) == 0 ? ", " : ",";
    const unsigned length =
        roll(random, 30) == 0 ? 99 + roll(random, 5) : roll(random, 4);
    for (unsigned k = 0; k < length; k++) {
      text += static_cast<char>(roll(random, 20) == 0 ? 'A'
                                                      : 'a' + roll(random, 6));
    }
  }
  if (roll(random, 15) != 0) text += "}";  // an unfinished set now and then
  return text;
}

// Both tools' input: a brace set, an operator byte and a brace set
// (ToolRows::grammar in tests/tool_rows.h).
inline std::string tulsen_input(std::mt19937& random) {
  static const char operators[] = "+-*x";
  return brace_set(random) + operators[roll(random, 4)] + brace_set(random) +
         line_end(random);
}

#endif  // TULSEN_TEST_INPUTS_H_
