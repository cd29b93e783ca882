// One run of brisel as a record and the steps over it.  main.cc runs them
// once, on a static record; the runner (sisval run) and the fuzzer run them
// once a folder, each time on a fresh record, BriselRun{}, all zeros as the
// program's tables are when it starts.

#ifndef BRISEL_RUN_H_
#define BRISEL_RUN_H_

#include "taskio/taskio.h"

// Everything one run holds: its files, the date and its day count.
struct BriselRun {
  TaskInput input;
  TaskOutput output;
  Integer year;
  Integer month;
  Integer day;
  Longint day_count;  // from 31 December 1899, then the Sunday's
};

// Reads year, month and day from "brisel.sis".
void read_input(BriselRun& run);

// Turns the date into the Sunday on or before it.  A month past 13 stops the
// run with 201.
void compute(BriselRun& run);

// Writes the date to "brisel.val" as one line.
void write_output(BriselRun& run);

// The whole run, the three steps in turn: what the program brisel does.
void brisel_main(BriselRun& run);

#endif  // BRISEL_RUN_H_
