#include "tulsen/words/word_text.h"

#include "tulsen/notation.h"

void read_word_set(TaskInput& in, WordSet& set) {
  set.count = 0;
  for (;;) {
    const Char c = read_set_char(in);
    // Every letter after an element is opened goes into it below, so a
    // letter here is the first byte of the set text: no element is open.
    if (in_set(letter_chars, c)) run_error(error_outside_limits);
    // The "}" would open one more element, only to drop it again: it takes
    // no slot.
    if (c == set_close) break;
    if (set.count == max_elements) run_error(error_outside_limits);
    set.count = static_cast<Integer>(set.count + 1);
    ElementText& word = set.elements[set.count];
    word.length = static_cast<Byte>(
        read_run(in, letter_chars, word.text, max_element_length));
  }
  if (set.count >= 1 && set.elements[set.count].length == 0) {
    set.count = static_cast<Integer>(set.count - 1);
  }
  sort_word_set(set);
}

void write_word_set(TaskOutput& out, const WordSet& set) {
  write_char(out, set_open);
  for (int i = 1; i <= set.count; i++) {
    if (i > 1) write_char(out, set_separator);
    write_str(out, set.elements[i]);
  }
  write_char(out, set_close);
}
