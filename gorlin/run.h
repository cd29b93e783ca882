// One run of gorlin as a record and the steps over it.  main.cc runs them
// once, on a static record; the runner (sisval run) and the fuzzer run them
// once a folder, each time on a fresh record, GorlinRun{}, all zeros as the
// program's tables are when it starts.

#ifndef GORLIN_RUN_H_
#define GORLIN_RUN_H_

#include "gorlin/hit_counts.h"
#include "taskio/taskio.h"

// Everything one run holds: its files, the four numbers read, the table of
// hit counts and the two sums written.
struct GorlinRun {
  TaskInput input;
  TaskOutput output;
  Integer draws;
  Integer outcomes;
  Integer hits_from;
  Integer hits_to;
  HitCounts hit_counts;  // zero at the start: the columns never written stay 0
  Longint range_sum;
  Longint row_sum;
};

// Reads draws and outcomes, then the range of hit counts, from "gorlin.sis".
void read_input(GorlinRun& run);

// Builds the table and sums the range and the row.  A row or range outside
// the table stops the run with 201.
void compute(GorlinRun& run);

// Writes the fraction to "gorlin.val" as one line.
void write_output(GorlinRun& run);

// The whole run, the three steps in turn: what the program gorlin does.
void gorlin_main(GorlinRun& run);

#endif  // GORLIN_RUN_H_
