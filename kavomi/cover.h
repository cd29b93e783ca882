// The cover arithmetic of kavomi: cutting the words of a text into pieces of
// fixed letter-class shapes, and the cheapest and dearest cost of doing so.
//
// Every text byte is a consonant "X", a vowel "Y" or neither (a blank); a
// maximal run of letters is a word.  A cover cuts every word into pieces that
// match the shapes of `patterns` and passes over the other bytes for free.
// The running totals are 16-bit Words: candidates are formed and compared in
// 32 bits and stored as their low 16 bits, so negative costs and totals past
// 65535 wrap, and the order of the pass decides the result.  No I/O here.

#ifndef KAVOMI_COVER_H_
#define KAVOMI_COVER_H_

#include "taskio/types.h"

// The text bytes that the position table holds.
constexpr Integer max_text_length = 1000;
constexpr int pattern_count = 6;

constexpr Char consonant_class = 'X';
constexpr Char vowel_class = 'Y';
constexpr Char other_class = ' ';

// y and w are consonants; uppercase letters and bytes 0x80 and up are no
// letters at all.
constexpr CharSet consonants = make_char_set("bcdfghjklmnpqrstvwxyz");
constexpr CharSet vowels = make_char_set("aeiou");

struct PatternEntry {
  ShortString<255> shape;  // class bytes of a matching piece, 2 or 3 of them
  Integer cost;            // cost of one piece; 0 until a cost is stored
};

struct PositionEntry {
  Char letter_class;  // class of text byte k (k from 1)
  bool reached;       // the first k bytes have a complete cover
  Word min_cost;      // cheapest total found for them, while reached
  Word max_cost;      // dearest total found for them, while reached
};

// Rows 1 to 6, shapes XY, YX, XXY, XYY, YXX, YYX; row 0 is unused.
struct PatternTable {
  PatternEntry rows[pattern_count + 1];
};

// Entry k classes text byte k and stands for the point after the first k
// bytes, entry 0 for the start.  Entries above length are never used.
struct CoverText {
  Integer length;  // 0 to max_text_length
  PositionEntry positions[max_text_length + 1];
};

// The pattern table with its six shapes, every cost 0.
constexpr PatternTable pattern_shapes() {
  PatternTable table{};
  const char* const shapes[pattern_count + 1] = {"",    "XY",  "YX", "XXY",
                                                 "XYY", "YXX", "YYX"};
  for (int p = 1; p <= pattern_count; p++) {
    for (const char* c = shapes[p]; *c != '\0'; c++) {
      append_char(table.rows[p].shape, static_cast<Char>(*c));
    }
  }
  return table;
}

// "X" for a consonant, "Y" for a vowel, the blank for every other byte.
Char classify_byte(Char c);

// Stores the low 16 bits of `value` as the cost of pattern p (40000 is
// stored as -25536).  Preconditions: 1 <= p <= pattern_count.
void store_cost(PatternTable& patterns, int p, Longint value);

// Appends byte c to the text: classes it and clears its position.  Returns
// false, storing nothing, when the text already holds max_text_length bytes.
bool add_text_byte(CoverText& text, Char c);

// Runs the cover pass over positions 0 to text.length, in increasing order
// and patterns 1 to 6 within each.  Returns -1 when the text has no complete
// cover, else max_cost minus min_cost of the end, modulo 65536 (0 to 65535).
Longint cover_text(const PatternTable& patterns, CoverText& text);

#endif  // KAVOMI_COVER_H_
