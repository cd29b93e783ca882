// One run of tulsen_words as a record and the steps over it.  main.cc runs
// them once, on a static record; the runner (sisval run) and the fuzzer run
// them once a folder, each time on a fresh record, TulsenWordsJob{}, all
// zeros as the program's tables are when it starts.

#ifndef TULSEN_WORDS_JOB_H_
#define TULSEN_WORDS_JOB_H_

#include "taskio/taskio.h"
#include "tulsen/words/word_set.h"
#include "tulsen/words/word_text.h"

// Everything one run holds: its files, the two sets read, the operator
// between them and the result.
struct TulsenWordsJob {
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
void read_input(TulsenWordsJob& job);

// Applies the operator to the two sets.  A union with more elements than a
// set holds stops the run with 201.
void compute(TulsenWordsJob& job);

// Writes the result to "tulsen.val" as one line.
void write_output(TulsenWordsJob& job);

// The whole run, the three steps in turn: what the program tulsen_words
// does.
void tulsen_words_main(TulsenWordsJob& job);

#endif  // TULSEN_WORDS_JOB_H_
