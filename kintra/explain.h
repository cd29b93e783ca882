// kintra's explain steps: kintra's own read_input and compute on
// "kintra.sis" with a read log attached, what the entry shows beside them,
// where a run that stops found its fault, and the sentence under the
// picture.  The entry that the build makes of them (cmake/suite.cmake) writes
// them to "kintra.explain"; the runner's `sisval explain` runs the same steps
// in a folder (runner/explain.h).

#ifndef KINTRA_EXPLAIN_H_
#define KINTRA_EXPLAIN_H_

#include "kintra/link_table.h"
#include "kintra/run.h"
#include "taskio/explain.h"

// One explained run, all zeros at the start, as a program's tables are.
struct KintraExplanation {
  KintraRun run;
  ExplainStage stage;
  ReadLog log;
  // The count, then each record's id, parent id and owner: record i's are
  // fields 3i - 2 to 3i.
  FieldSpan fields[1 + 3 * max_records];
  // What find_record gives for each record's parent; 0 for record 1, whose
  // parent is never looked up.
  Integer found[max_records + 1];
  bool is_head[max_records + 1];  // once computed: the head of some record
};

// Runs kintra's steps on `e`, a fresh record, and what the entry shows
// beside them.  Stops where kintra stops.
void kintra_explain(KintraExplanation& e);

// Where the run of `e` that stopped with `code` found its fault.
FaultPlace kintra_fault(const KintraExplanation& e, int code);

// The sentence under the picture: of the lines of a computed run, or of the
// records of one that stopped while computing; false for a run that read
// no records and did not compute, which has no picture.
bool kintra_sentence(const KintraExplanation& e, Words& words);

// Writes the lines of `e` to its file, `out`, as explain.cc's head lists
// them: what reading gave, and what computing gave once computed.
void kintra_lines(TaskOutput& out, const KintraExplanation& e);

#endif  // KINTRA_EXPLAIN_H_
