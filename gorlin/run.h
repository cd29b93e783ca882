// One run of gorlin: the record of plain fields it keeps, and its three
// steps, defined in main.cc.  The build runs them in turn
// (cmake/suite.cmake), each time on a record that starts all zeros, as a
// program's tables do.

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

#endif  // GORLIN_RUN_H_
