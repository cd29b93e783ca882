// gorlin's explain steps: gorlin's own read_input and compute on
// "gorlin.sis" with a read log attached, what the entry shows beside them,
// where a run that stops found its fault, and the sentence under the
// picture.  The entry that the build makes of them (cmake/suite.cmake) writes
// them to "gorlin.explain"; the runner's `sisval explain` runs the same steps
// in a folder (runner/explain.h).

#ifndef GORLIN_EXPLAIN_H_
#define GORLIN_EXPLAIN_H_

#include "gorlin/hit_counts.h"
#include "gorlin/run.h"
#include "taskio/explain.h"

// One explained run, all zeros at the start, as a program's tables are.
struct GorlinExplanation {
  GorlinRun run;
  ExplainStage stage;
  ReadLog log;
  FieldSpan fields[4];  // draws, outcomes, hits_from, hits_to
  Longint factor;       // outcomes - 1, as build_hit_counts takes it
  // Which entries of the table differ from the true count: their sum or
  // product passed 32 bits, there or in an entry they were built from.
  bool wrapped[max_draws + 1][max_hits + 1];
};

// Runs gorlin's steps on `e`, a fresh record, and what the entry shows
// beside them.  Stops where gorlin stops.
void gorlin_explain(GorlinExplanation& e);

// Where the run of `e` that stopped with `code` found its fault.
FaultPlace gorlin_fault(const GorlinExplanation& e, int code);

// The sentence under the picture of a computed run; false for a run that
// did not compute, which has none.
bool gorlin_sentence(const GorlinExplanation& e, Words& words);

// Writes the lines of `e` to its file, `out`, as explain.cc's head lists
// them: what reading gave, and what computing gave once computed.
void gorlin_lines(TaskOutput& out, const GorlinExplanation& e);

#endif  // GORLIN_EXPLAIN_H_
