#include "tulsen/words/word_text.h"

SetText read_word_set(TaskInput& in, WordSet& set, Where where) {
  set.count = 0;
  for (;;) {
    if (at_file_end(in, where)) return SetText::unfinished;
    const Char c = read_char(in, where);
    // Every letter after an element is opened goes into it below, so a
    // letter here is the first byte of the set text: no element is open.
    if (in_set(letter_chars, c)) return SetText::too_large;
    // The "}" would open one more element, only to drop it again: it takes
    // no slot.
    if (c == set_close) break;
    if (set.count == max_elements) return SetText::too_large;
    set.count = static_cast<Integer>(set.count + 1);
    ElementText& word = set.elements[set.count];
    word.length = static_cast<Byte>(
        read_run(in, letter_chars, word.text, max_element_length, where));
  }
  if (set.count >= 1 && set.elements[set.count].length == 0) {
    set.count = static_cast<Integer>(set.count - 1);
  }
  sort_word_set(set);
  return SetText::closed;
}

void write_word_set(TaskOutput& out, const WordSet& set, Where where) {
  write_char(out, set_open, where);
  for (int i = 1; i <= set.count; i++) {
    if (i > 1) write_char(out, set_separator, where);
    write_str(out, set.elements[i], where);
  }
  write_char(out, set_close, where);
}
