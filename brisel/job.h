// One run of brisel as a record and the steps over it.  main.cc runs them
// once, on a static record; the runner (sisval run) and the fuzzer run them
// once a folder, each time on a fresh record, BriselJob{}, all zeros as the
// program's tables are when it starts.

#ifndef BRISEL_JOB_H_
#define BRISEL_JOB_H_

#include "taskio/taskio.h"

// Everything one run holds: its files, the date and its day count.
struct BriselJob {
  TaskInput input;
  TaskOutput output;
  Integer year;
  Integer month;
  Integer day;
  Longint day_count;  // from 31 December 1899, then the Sunday's
};

// Reads year, month and day from "brisel.sis".
void read_input(BriselJob& job);

// Turns the date into the Sunday on or before it.  A month past 13 stops the
// run with 201.
void compute(BriselJob& job);

// Writes the date to "brisel.val" as one line.
void write_output(BriselJob& job);

// The whole run, the three steps in turn: what the program brisel does.
void brisel_main(BriselJob& job);

#endif  // BRISEL_JOB_H_
