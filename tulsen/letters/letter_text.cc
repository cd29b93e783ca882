#include "tulsen/letters/letter_text.h"

#include "tulsen/notation.h"

void read_letter_set(TaskInput& in, LetterSet& set) {
  for (bool& member : set.has) member = false;
  Char c = 0;
  do {
    c = read_set_char(in);
    if (in_set(letter_chars, c)) set.has[letter_index(c)] = true;
  } while (c != set_close);
}

void write_letter_set(TaskOutput& out, const LetterSet& set) {
  write_char(out, set_open);
  bool written = false;
  for (int i = 0; i < alphabet_size; i++) {
    if (!set.has[i]) continue;
    if (written) write_char(out, set_separator);
    write_char(out, index_letter(i));
    written = true;
  }
  write_char(out, set_close);
}
