/*
 * Combines two sets flag by flag, reading from both operands only the index about to be written,
 * so a `result` that is also an operand is not overwritten before its flag has been used.
 */
#include "tulsen/letters/letter_set.h"

void unite_letters(const LetterSet& first, const LetterSet& second,
                   LetterSet& result) {
  for (int i = 0; i < alphabet_size; i++) {
    result.has[i] = first.has[i] || second.has[i];
  }
}

void subtract_letters(const LetterSet& first, const LetterSet& second,
                      LetterSet& result) {
  for (int i = 0; i < alphabet_size; i++) {
    result.has[i] = first.has[i] && !second.has[i];
  }
}

void intersect_letters(const LetterSet& first, const LetterSet& second,
                       LetterSet& result) {
  for (int i = 0; i < alphabet_size; i++) {
    result.has[i] = first.has[i] && second.has[i];
  }
}
