// Inputs that the tests build rather than spell out, and what the tool makes
// of them: each is read by the tables of more than one test file.

#ifndef TESTS_GENERATED_INPUTS_H_
#define TESTS_GENERATED_INPUTS_H_

#include <string>

// kintra's records 1 to count: (1 0 0), then (i, i - 1, i).  Record 2 names
// record 1, whose owner is 0, and has no head; record 3 names record 2 (owner
// 2, not 3) as its head, and every later record takes that head over.  So
// owner 2 owns the one head and its line lists 3 to count.
inline std::string chain(int count) {
  std::string text = std::to_string(count) + "\r\n1 0 0\r\n";
  for (int i = 2; i <= count; i++) {
    const std::string id = std::to_string(i);
    text += id;
    text += ' ';
    text += std::to_string(i - 1);
    text += ' ';
    text += id;
    text += "\r\n";
  }
  return text;
}

// kintra's listing of chain(count).
inline std::string chain_listing(int count) {
  std::string text = "1\r\n2";
  for (int i = 3; i <= count; i++) {
    text += ' ';
    text += std::to_string(i);
  }
  return text + "\r\n";
}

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

#endif  // TESTS_GENERATED_INPUTS_H_
