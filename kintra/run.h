// One run of kintra as a record and the steps over it.  main.cc runs them
// once, on a static record; the runner (sisval run) and the fuzzer run them
// once a folder, each time on a fresh record, KintraRun{}, all zeros as the
// program's tables are when it starts.

#ifndef KINTRA_RUN_H_
#define KINTRA_RUN_H_

#include "kintra/link_table.h"
#include "taskio/taskio.h"

// Everything one run holds: its files, the record table, the owners of
// heads, the listing's working tables and the listing.
struct KintraRun {
  TaskInput input;
  TaskOutput output;
  LinkTable table;
  HeadOwners head_owners;
  ListingScratch scratch;
  OwnerListing listing;
};

// Reads the count and the records from "kintra.sis".  A count past the
// table stops the run with 201 before any record is read.
void read_input(KintraRun& run);

// Links every record to its head and lists the owners.  A parent that is
// not found, or an owner code outside the owner tables, stops the run with
// 201.
void compute(KintraRun& run);

// Writes the count of head owners and their lines to "kintra.val".
void write_output(KintraRun& run);

// The whole run, the three steps in turn: what the program kintra does.
void kintra_main(KintraRun& run);

#endif  // KINTRA_RUN_H_
