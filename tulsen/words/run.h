// One run of tulsen_words: the record of plain fields it keeps, and its three
// steps, defined in main.cc.  The build runs them in turn
// (cmake/suite.cmake), each time on a record that starts all zeros, as a
// program's tables do.

#ifndef TULSEN_WORDS_RUN_H_
#define TULSEN_WORDS_RUN_H_

#include "taskio/taskio.h"
#include "tulsen/words/word_set.h"
#include "tulsen/words/word_text.h"

// Everything one run holds: its files, the two sets read, the operator
// between them and the result.
struct TulsenWordsRun {
  TaskInput input;
  TaskOutput output;
  WordSet first_set;
  WordSet second_set;
  WordSet result_set;  // stays empty when the operator names no operation
  SetText first_text;
  SetText second_text;
  Char operation;
};

// Reads a set, the operator byte and a set from "tulsen.sis".  A set whose
// text ends before its closing brace stops the run with 100, one with more
// elements than a set holds with 201.
void read_input(TulsenWordsRun& run);

// Applies the operator to the two sets.  A union with more elements than a
// set holds stops the run with 201.
void compute(TulsenWordsRun& run);

// Writes the result to "tulsen.val" as one line.
void write_output(TulsenWordsRun& run);

#endif  // TULSEN_WORDS_RUN_H_
