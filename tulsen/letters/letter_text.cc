/*
 * Turns brace text into flags and flags back into brace text, so order and repeats are lost:
 * {c,a,c} comes back as {a,c}.
 */
#include "tulsen/letters/letter_text.h"

SetText read_letter_set(TaskInput& in, LetterSet& set, Where where) {
  for (bool& member : set.has) member = false;
  Char c = 0;
  do {
    // Tested before each read, since past the end no "}" could arrive to finish the loop.
    if (at_file_end(in, where)) return SetText::unfinished;
    c = read_char(in, where);
    if (in_set(letter_chars, c)) set.has[letter_index(c)] = true;
  } while (c != set_close);
  return SetText::closed;
}

void write_letter_set(TaskOutput& out, const LetterSet& set, Where where) {
  write_char(out, set_open, where);
  bool written = false;
  for (int i = 0; i < alphabet_size; i++) {
    if (!set.has[i]) continue;
    if (written) write_char(out, set_separator, where);
    write_char(out, index_letter(i), where);
    written = true;
  }
  write_char(out, set_close, where);
}
