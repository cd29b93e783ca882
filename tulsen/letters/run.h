// One run of tulsen_letters: the record of plain fields it keeps, and its three
// steps, defined in main.cc.  The build runs them in turn
// (cmake/suite.cmake), each time on a record that starts all zeros, as a
// program's tables do.

#ifndef TULSEN_LETTERS_RUN_H_
#define TULSEN_LETTERS_RUN_H_

#include "taskio/taskio.h"
#include "tulsen/letters/letter_set.h"
#include "tulsen/letters/letter_text.h"

// Everything one run holds: its files, the two sets read, the operator
// between them and the result.
struct TulsenLettersRun {
  TaskInput input;
  TaskOutput output;
  LetterSet first_set;
  LetterSet second_set;
  LetterSet result_set;  // stays empty when the operator names no operation
  SetText first_text;
  SetText second_text;
  Char operation;
};

// Reads a set, the operator byte and a set from "tulsen.sis".  A set whose
// text ends before its closing brace stops the run with 100.
void read_input(TulsenLettersRun& run);

// Applies the operator to the two sets.
void compute(TulsenLettersRun& run);

// Writes the result to "tulsen.val" as one line.
void write_output(TulsenLettersRun& run);

#endif  // TULSEN_LETTERS_RUN_H_
