// kintra: reads a table of records (identifier, parent identifier, owner
// code) from "kintra.sis", gives every record its head by following its
// parent link, and writes to "kintra.val" the number of owners of heads and,
// for each such owner, a line with its code and the other owner codes found
// under its heads.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of kintra(1) show one.

#include "kintra/job.h"

void read_input(KintraJob& job) {
  open_input(job.input, "kintra.sis");
  job.table.count = to_integer(read_int(job.input));
  // The table has no room for more; refused before any record is read.
  if (!count_fits(job.table.count)) run_error(error_outside_limits);
  skip_line(job.input);
  for (Integer i = 1; i <= job.table.count; i++) {
    LinkRecord& record = job.table.items[i];
    record.id = to_integer(read_int(job.input));
    record.parent_id = to_integer(read_int(job.input));
    record.owner = to_integer(read_int(job.input));
    skip_line(job.input);
  }
  close_input(job.input);
}

void compute(KintraJob& job) {
  // A parent that is not found, or an owner code that the owner tables
  // cannot index, stops the run before the output is touched.
  if (!link_heads(job.table)) run_error(error_outside_limits);
  if (!mark_head_owners(job.table, job.head_owners)) {
    run_error(error_outside_limits);
  }
  if (!list_owners(job.table, job.head_owners, job.scratch, job.listing)) {
    run_error(error_outside_limits);
  }
}

void write_output(KintraJob& job) {
  open_output(job.output, "kintra.val");
  write_int(job.output, job.head_owners.count);
  end_line(job.output);
  for (Integer l = 0; l < job.listing.line_count; l++) {
    const OwnerLine& line = job.listing.lines[l];
    write_int(job.output, line.owner);
    for (Integer c = line.first; c < line.end; c++) {
      write_char(job.output, ' ');
      write_int(job.output, job.listing.codes[c]);
    }
    end_line(job.output);
  }
  close_output(job.output);
}

void kintra_main(KintraJob& job) {
  read_input(job);
  compute(job);
  write_output(job);
}

// The runner and the fuzzer build this file with TOOL_JOB_ONLY, for the
// steps above alone.
#ifndef TOOL_JOB_ONLY
namespace {
KintraJob job;  // zero, as every table is when the program starts
}  // namespace

int main() {
  kintra_main(job);
  return 0;
}
#endif
