// One run of kavomi as a record and the steps over it.  main.cc runs them
// once, on a static record; the runner (sisval run) and the fuzzer run them
// once a folder, each time on a fresh record, KavomiRun{}, all zeros as the
// program's tables are when it starts.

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

// The whole run, the three steps in turn: what the program kavomi does.
void kavomi_main(KavomiRun& run);

#endif  // KAVOMI_RUN_H_
