// kintra's inputs that its tests build rather than spell out, and what
// kintra makes of them: its table and its rows (test_rows.cc) read them.

#ifndef KINTRA_TEST_INPUTS_H_
#define KINTRA_TEST_INPUTS_H_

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

#endif  // KINTRA_TEST_INPUTS_H_
