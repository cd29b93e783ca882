// One run of tulsen_words as a record and the steps over it.  main.cc runs
// them once, on a static record; the runner (sisval run) and the fuzzer run
// them once a folder, each time on a fresh record, TulsenWordsRun{}, all
// zeros as the program's tables are when it starts.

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

// The whole run, the three steps in turn: what the program tulsen_words
// does.
void tulsen_words_main(TulsenWordsRun& run);

#endif  // TULSEN_WORDS_RUN_H_
