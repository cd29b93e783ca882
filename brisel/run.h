// One run of brisel: the record of plain fields it keeps, and its three
// steps, defined in main.cc.  The build runs them in turn
// (cmake/suite.cmake), each time on a record that starts all zeros, as a
// program's tables do.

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

#endif  // BRISEL_RUN_H_
