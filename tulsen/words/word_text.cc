#include "tulsen/words/word_text.h"

#include "tulsen/notation.h"

void read_word_set(TaskInput& in, WordSet& set) {
  set.count = 0;
  ElementText* open = nullptr;  // the word under construction, if any
  for (;;) {
    const Char c = read_set_char(in);
    if (in_set(letter_chars, c)) {
      if (open == nullptr) run_error(error_outside_limits);
      append_char(*open, c);
    } else if (c == set_close) {
      // The "}" would open one more element, only to drop it again: it takes
      // no slot.
      break;
    } else {
      if (set.count == max_elements) run_error(error_outside_limits);
      set.count = static_cast<Integer>(set.count + 1);
      open = &set.elements[set.count];
      open->length = 0;
    }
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
