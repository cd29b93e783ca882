// The words of an explanation, in one fixed buffer: the sentence that the
// page shows under a tool's picture and `sisval explain` prints for a clean
// run, and the located line of a failure,
//   kintra.sis:3:7: error 201: the input is outside the program's limits:
//   '12000'
// composed here alone, so that the page, which reads them from the
// explanation file, and the command line say the same.  The text is UTF-8:
// a negative number takes the minus sign U+2212, as the page has always
// shown it, and a cut text ends in U+2026.  No I/O here.

#ifndef TASKIO_EXPLAIN_WORDS_H_
#define TASKIO_EXPLAIN_WORDS_H_

#include "taskio/read_log.h"
#include "taskio/types.h"

// Room for the longest sentence: kintra's, which names up to five lines of
// the listing with every code on them, at most some 10,000 bytes.
constexpr int words_room = 16384;

struct Words {
  int length;  // bytes in text
  bool cut;    // more was added than text holds, and dropped
  char text[words_room];
};

// Empties `words`.
void clear_words(Words& words);

// Appends the bytes of `text`, a string literal or the like.
void add(Words& words, const char* text);

// Appends bytes[0..length) as they are.
void add_bytes(Words& words, const Char* bytes, int length);

// Appends n in decimal, "-" first when negative, as the output files write
// it.
void add_number(Words& words, int64_t n);

// Appends n in decimal with the minus sign U+2212 when negative, as the
// page shows a value of the picture.
void add_signed(Words& words, int64_t n);

// Appends "N ONE", or "N MANY" unless n is 1: "1 record", "3 records".
// Without `many`, MANY is ONE and "s".
void add_plural(Words& words, int64_t n, const char* one,
                const char* many = nullptr);

// Appends bytes[0..length), and when it is longer than `most`, only its
// first most - 1 bytes and U+2026.
void add_cut(Words& words, const Char* bytes, int length, int most);

// Appends items 0 to count - 1 in words, each by add_item(words, i):
// "a", "a and b", "a, b and c".
template <class AddItem>
void add_and_list(Words& words, int count, AddItem add_item) {
  for (int i = 0; i < count; i++) {
    if (i > 0) add(words, i == count - 1 ? " and " : ", ");
    add_item(words, i);
  }
}

// As add_and_list for at most `most` items; past that the first `most`,
// joined by ", ", and " and N more".
template <class AddItem>
void add_some_of(Words& words, int count, int most, AddItem add_item) {
  if (count <= most) {
    add_and_list(words, count, add_item);
    return;
  }
  for (int i = 0; i < most; i++) {
    if (i > 0) add(words, ", ");
    add_item(words, i);
  }
  add(words, " and ");
  add_number(words, count - most);
  add(words, " more");
}

// What status `code` means, as the README's table of exit statuses says
// (the build's statuses.tsv); "other" gives the meaning of a code it does
// not list.  The one source of the meaning that a located line shows.
const char* status_meaning(int code);

// Where a run stopped in its input: the first byte of the field that
// stopped it, or the end of the input for one that ended too soon.
struct FaultPlace {
  bool in_input;    // false when the stop has no place in the input
  InputPlace at;    // where the field begins
  int64_t length;   // its bytes, 0 for the end of the input
  int head_length;  // its first bytes kept in head, at most 16
  Char head[field_head_room];
};

// Appends the located line of a stop with `code` in the input file `input`:
//   INPUT:LINE:COLUMN: error NNN: MEANING: 'FIELD'
// "INPUT: error NNN: MEANING" for a stop with no place in the input, and
// no FIELD for a field of no bytes.  FIELD shows its first bytes, printable
// ASCII as it is but for ' and \, every other byte as \xHH, and "..." when
// the field is longer than what is kept of it.
void add_located(Words& words, const char* input, int code,
                 const FaultPlace& place);

#endif  // TASKIO_EXPLAIN_WORDS_H_
