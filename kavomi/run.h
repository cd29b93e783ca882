// One run of kavomi: the record of plain fields it keeps, and its three
// steps, defined in main.cc.  The build runs them in turn
// (cmake/suite.cmake), each time on a record that starts all zeros, as a
// program's tables do.

#ifndef KAVOMI_RUN_H_
#define KAVOMI_RUN_H_

#include "kavomi/cover.h"
#include "taskio/taskio.h"

// Everything one run holds: its files, the pattern table, the text's
// position table and the result.
struct KavomiRun {
  TaskInput input;
  TaskOutput output;
  PatternTable patterns;  // empty until read_input gives it the shapes
  CoverText text;         // empty at the start
  Longint result;
};

// Reads the six costs and the text line from "kavomi.sis" into a pattern
// table of the six shapes and the text.  A line longer than the position
// table stops the run with 201.
void read_input(KavomiRun& run);

// Covers the text.
void compute(KavomiRun& run);

// Writes the result to "kavomi.val" as one line.
void write_output(KavomiRun& run);

#endif  // KAVOMI_RUN_H_
