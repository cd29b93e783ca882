// One run of kintra: the record of plain fields it keeps, and its three
// steps, defined in main.cc.  The build runs them in turn
// (cmake/suite.cmake), each time on a record that starts all zeros, as a
// program's tables do.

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

#endif  // KINTRA_RUN_H_
