// tulsen_letters' explain steps: its own read_input and compute on
// "tulsen.sis" with a read log attached, what the entry shows beside them,
// where a run that stops found its fault, and the sentence under the
// picture.  The entry that the build makes of them (cmake/suite.cmake) writes
// them to "tulsen_letters.explain"; the runner's `sisval explain` runs the same
// steps in a folder (runner/explain.h).

#ifndef TULSEN_LETTERS_EXPLAIN_H_
#define TULSEN_LETTERS_EXPLAIN_H_

#include "taskio/explain.h"
#include "tulsen/letters/letter_set.h"
#include "tulsen/letters/run.h"

// One explained run, all zeros at the start, as a program's tables are.
struct TulsenLettersExplanation {
  TulsenLettersRun run;
  ExplainStage stage;
  ReadLog log;
  // Where each letter stands first in the text of each set: its offset
  // plus 1, or 0 for a letter the set lacks.
  int64_t first_place[2][alphabet_size];
};

// Runs tulsen_letters' steps on `e`, a fresh record, and what the entry
// shows beside them.  Stops where tulsen_letters stops.
void tulsen_letters_explain(TulsenLettersExplanation& e);

// Where the run of `e` that stopped with `code` found its fault.
FaultPlace tulsen_letters_fault(const TulsenLettersExplanation& e, int code);

// The sentence under the picture of a computed run; false for a run that
// did not compute, which has none.
bool tulsen_letters_sentence(const TulsenLettersExplanation& e, Words& words);

// Writes the lines of `e` to its file, `out`, as explain.cc's head lists
// them: what reading gave, and what computing gave once computed.
void tulsen_letters_lines(TaskOutput& out, const TulsenLettersExplanation& e);

#endif  // TULSEN_LETTERS_EXPLAIN_H_
