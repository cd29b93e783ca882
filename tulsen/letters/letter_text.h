// Reading and writing a set of letters in brace notation.
//
// Only letters count in a set text: wherever a letter stands before the
// closing "}", ahead of the "{" too, it is a member; every other byte is
// passed over.  Any number of bytes may stand in a set text.

#ifndef TULSEN_LETTERS_LETTER_TEXT_H_
#define TULSEN_LETTERS_LETTER_TEXT_H_

#include "taskio/taskio.h"
#include "tulsen/letters/letter_set.h"
#include "tulsen/notation.h"

// Reads one set text from `in`, up to and including its "}", makes `set`
// hold exactly the letters found in it and returns closed; returns
// unfinished when the file ends before the "}".  A failure of the file stops
// the run at `where`, the caller's line.
SetText read_letter_set(TaskInput& in, LetterSet& set,
                        Where where = Where::current());

// Writes `set` as "{", its letters from "a" to "z" joined by ",", and "}".
// Does not end the line.  A failure of the file stops the run at `where`.
void write_letter_set(TaskOutput& out, const LetterSet& set,
                      Where where = Where::current());

#endif  // TULSEN_LETTERS_LETTER_TEXT_H_
