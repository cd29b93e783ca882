// Sets of lowercase letters for tulsen_letters, and the three operations on
// them.  A set is 26 flags, one per letter, so a letter is a member at most
// once and walking the flags from "a" to "z" gives ascending order.  No I/O.

#ifndef TULSEN_LETTERS_LETTER_SET_H_
#define TULSEN_LETTERS_LETTER_SET_H_

#include "taskio/types.h"

constexpr int alphabet_size = 26;
constexpr Char first_letter = 'a';

struct LetterSet {
  bool has[alphabet_size];  // has[c - first_letter]: the letter c is a member
};

// The flag index of the letter c.  Preconditions: c is "a" to "z".
constexpr int letter_index(Char c) { return c - first_letter; }

// The letter of flag index i.  Preconditions: 0 <= i < alphabet_size.
constexpr Char index_letter(int i) {
  return static_cast<Char>(first_letter + i);
}

// Each sets every flag of `result` from `first` and `second`: members of
// either, of `first` but not `second`, or of both.  `result` may be one of
// the operands.
void unite_letters(const LetterSet& first, const LetterSet& second,
                   LetterSet& result);
void subtract_letters(const LetterSet& first, const LetterSet& second,
                      LetterSet& result);
void intersect_letters(const LetterSet& first, const LetterSet& second,
                       LetterSet& result);

#endif  // TULSEN_LETTERS_LETTER_SET_H_
