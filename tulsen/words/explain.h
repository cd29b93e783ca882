// tulsen_words' explain steps: its own read_input and compute on
// "tulsen.sis" with a read log attached, what the entry shows beside them,
// where a run that stops found its fault, and the sentence under the
// picture.  The entry that the build makes of them (cmake/suite.cmake) writes
// them to "tulsen_words.explain"; the runner's `sisval explain` runs the same
// steps in a folder (runner/explain.h).

#ifndef TULSEN_WORDS_EXPLAIN_H_
#define TULSEN_WORDS_EXPLAIN_H_

#include "taskio/explain.h"
#include "tulsen/words/run.h"
#include "tulsen/words/word_set.h"

// The runs of letters that read_word_set takes, one for each element it
// opens: at most max_elements in each set.
constexpr int max_runs = 2 * max_elements;

// One explained run, all zeros at the start, as a program's tables are.
struct TulsenWordsExplanation {
  TulsenWordsRun run;
  ExplainStage stage;
  ReadLog log;
  FieldSpan runs[max_runs];  // the elements' letters, in the file's order
  // The run that element k of each set, as sorted, came from, plus 1.
  Integer run_of[2][max_elements + 1];
  ElementText run_texts[max_runs];  // each run as an element keeps it
};

// Runs tulsen_words' steps on `e`, a fresh record, and what the entry shows
// beside them.  Stops where tulsen_words stops.
void tulsen_words_explain(TulsenWordsExplanation& e);

// Where the run of `e` that stopped with `code` found its fault.
FaultPlace tulsen_words_fault(const TulsenWordsExplanation& e, int code);

// The sentence under the picture of the sets, once they are read; false
// for a run that stopped while reading, which has none.
bool tulsen_words_sentence(const TulsenWordsExplanation& e, Words& words);

// Writes the lines of `e` to its file, `out`, as explain.cc's head lists
// them: what reading gave, and what computing gave once computed.
void tulsen_words_lines(TaskOutput& out, const TulsenWordsExplanation& e);

#endif  // TULSEN_WORDS_EXPLAIN_H_
