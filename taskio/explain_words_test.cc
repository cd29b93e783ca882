// The words of an explanation: plurals, lists cut short, the bytes of a
// located line's field, the meaning of a status the README's table lacks,
// and a text past the buffer's room, dropped and marked cut.

#include "taskio/explain_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Words words;  // some 16 KB: not on the stack

std::string text() {
  return std::string(words.text, static_cast<size_t>(words.length));
}

void add_letter(Words& w, int i) {
  const char letter[] = {static_cast<char>('a' + i), '\0'};
  add(w, letter);
}

TEST(ExplainWords, PluralsAndLists) {
  clear_words(words);
  add_plural(words, 1, "child", "children");
  add(words, "; ");
  add_plural(words, 3, "child", "children");
  add(words, "; ");
  add_plural(words, 0, "day");
  EXPECT_EQ(text(), "1 child; 3 children; 0 days");
  const struct {
    int count;
    const char* said;
  } lists[] = {{2, "a and b"}, {3, "a, b and c"}, {5, "a, b, c and 2 more"}};
  for (const auto& list : lists) {
    clear_words(words);
    add_some_of(words, list.count, 3, add_letter);
    EXPECT_EQ(text(), list.said);
  }
}

// A field's bytes as the located line shows them: ' and \ escaped, a byte
// outside printable ASCII as \xHH.
TEST(ExplainWords, TheFieldOfALocatedLine) {
  FaultPlace place{true, {4, 2, 3}, 6, 6, {'a', '\'', '\\', 0x7F, 0xE9, '~'}};
  clear_words(words);
  add_located(words, "t.sis", 106, place);
  EXPECT_EQ(text(), std::string("t.sis:2:3: error 106: ") +
                        status_meaning(106) + ": 'a\\'\\\\\\x7F\\xE9~'");
}

// A status the table does not name has the meaning of its row "other".
TEST(ExplainWords, AStatusOfNoRowMeansOther) {
  EXPECT_STRNE(status_meaning(254), "");
  EXPECT_STRNE(status_meaning(254), status_meaning(2));
  EXPECT_STREQ(status_meaning(254), status_meaning(253));
}

TEST(ExplainWords, ABytePastTheRoomIsDroppedAndMarked) {
  clear_words(words);
  const std::string room(words_room - 1, 'x');
  add(words, room.c_str());
  add(words, "y");
  EXPECT_FALSE(words.cut);
  add(words, "z");
  EXPECT_TRUE(words.cut);
  EXPECT_EQ(text(), room + "y");
}

}  // namespace
