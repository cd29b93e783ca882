// Reading and writing a set of words in brace notation.
//
// In a set text every non-letter ("{", ",", blank, CR, LF, uppercase letter,
// digit, Ctrl-Z, ...) ends the word under construction and opens a new, empty
// one, and every letter is appended to the open word.  So "{" normally opens
// element 1 and each "," the next, and a word opened and ended with no letter
// between is an element too, the empty word.  The word that the closing "}"
// opens is dropped, and after it one empty word at the end of the set.

#ifndef TULSEN_WORDS_WORD_TEXT_H_
#define TULSEN_WORDS_WORD_TEXT_H_

#include "taskio/taskio.h"
#include "tulsen/notation.h"
#include "tulsen/words/word_set.h"

// Reads one set text from `in`, up to and including its "}", into `set`,
// replacing what it held, and sorts it; returns closed.  Stops reading
// before it stores anything outside the table: unfinished when the file
// ends before the "}" (tested first at every byte), too_large when a letter
// comes while no word is open (a letter as the first byte) or when a
// non-letter other than "}" would open element max_elements + 1.  A failure
// of the file stops the run at `where`, the caller's line.
SetText read_word_set(TaskInput& in, WordSet& set,
                      Where where = Where::current());

// Writes `set` as "{", its elements 1 to count joined by ",", and "}".  An
// empty word writes no bytes, but the commas beside it are written.  Does not
// end the line.  A failure of the file stops the run at `where`.
void write_word_set(TaskOutput& out, const WordSet& set,
                    Where where = Where::current());

#endif  // TULSEN_WORDS_WORD_TEXT_H_
