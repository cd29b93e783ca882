// kavomi's explain steps: kavomi's own read_input and compute on
// "kavomi.sis" with a read log attached, what the entry shows beside them,
// where a run that stops found its fault, and the sentence under the
// picture.  The entry that the build makes of them (cmake/suite.cmake) writes
// them to "kavomi.explain"; the runner's `sisval explain` runs the same steps
// in a folder (runner/explain.h).

#ifndef KAVOMI_EXPLAIN_H_
#define KAVOMI_EXPLAIN_H_

#include "kavomi/cover.h"
#include "kavomi/run.h"
#include "taskio/explain.h"

// One explained run, all zeros at the start, as a program's tables are.
struct KavomiExplanation {
  KavomiRun run;
  ExplainStage stage;
  ReadLog log;
  FieldSpan fields[pattern_count];  // the six costs
  // The text's bytes, which the position table keeps as classes only, from
  // byte 1, and the offset of the first in the input.
  Char text_bytes[max_text_length + 1];
  int64_t text_offset;
};

// Runs kavomi's steps on `e`, a fresh record, and what the entry shows
// beside them.  Stops where kavomi stops.
void kavomi_explain(KavomiExplanation& e);

// Where the run of `e` that stopped with `code` found its fault.
FaultPlace kavomi_fault(const KavomiExplanation& e, int code);

// The sentence under the picture of a computed run; false for a run that
// did not compute, which has none.
bool kavomi_sentence(const KavomiExplanation& e, Words& words);

// Writes the lines of `e` to its file, `out`, as explain.cc's head lists
// them: what reading gave, and what computing gave once computed.
void kavomi_lines(TaskOutput& out, const KavomiExplanation& e);

#endif  // KAVOMI_EXPLAIN_H_
