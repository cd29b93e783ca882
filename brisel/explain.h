// brisel's explain steps: brisel's own read_input and compute on
// "brisel.sis" with a read log attached, what the entry shows beside them,
// where a run that stops found its fault, and the sentence under the
// picture.  The entry that the build makes of them (cmake/suite.cmake) writes
// them to "brisel.explain"; the runner's `sisval explain` runs the same steps
// in a folder (runner/explain.h).

#ifndef BRISEL_EXPLAIN_H_
#define BRISEL_EXPLAIN_H_

#include "brisel/run.h"
#include "taskio/explain.h"

// One explained run, all zeros at the start, as a program's tables are.
struct BriselExplanation {
  BriselRun run;
  ExplainStage stage;
  ReadLog log;
  FieldSpan fields[3];  // the year, the month and the day
  // The date as read; compute() turns the run's own into the Sunday.
  Integer year;
  Integer month;
  Integer day;
  Longint count;  // the date's day count, before lowering
  Integer counted_year;
  Integer counted_month;
  Integer counted_day;
};

// Runs brisel's steps on `e`, a fresh record, and what the entry shows
// beside them.  Stops where brisel stops.
void brisel_explain(BriselExplanation& e);

// Where the run of `e` that stopped with `code` found its fault.
FaultPlace brisel_fault(const BriselExplanation& e, int code);

// The sentence under the picture of a computed run; false for a run that
// did not compute, which has none.
bool brisel_sentence(const BriselExplanation& e, Words& words);

// Writes the lines of `e` to its file, `out`, as explain.cc's head lists
// them: what reading gave, and what computing gave once computed.
void brisel_lines(TaskOutput& out, const BriselExplanation& e);

#endif  // BRISEL_EXPLAIN_H_
