// kintra: reads a table of records (identifier, parent identifier, owner
// code) from "kintra.sis", gives every record its head by following its
// parent link, and writes to "kintra.val" the number of owners of heads and,
// for each such owner, a line with its code and the other owner codes found
// under its heads.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of kintra(1) show one.

#include "kintra/run.h"

void read_input(KintraRun& run) {
  open_input(run.input, "kintra.sis");
  run.table.count = to_integer(read_int(run.input));
  // The table has no room for more; refused before any record is read.
  if (!count_fits(run.table.count)) run_error(error_outside_limits);
  skip_line(run.input);
  for (Integer i = 1; i <= run.table.count; i++) {
    LinkRecord& record = run.table.items[i];
    record.id = to_integer(read_int(run.input));
    record.parent_id = to_integer(read_int(run.input));
    record.owner = to_integer(read_int(run.input));
    skip_line(run.input);
  }
  close_input(run.input);
}

void compute(KintraRun& run) {
  // A parent that is not found, or an owner code that the owner tables
  // cannot index, stops the run before the output is touched.
  if (!link_heads(run.table)) run_error(error_outside_limits);
  if (!mark_head_owners(run.table, run.head_owners)) {
    run_error(error_outside_limits);
  }
  if (!list_owners(run.table, run.head_owners, run.scratch, run.listing)) {
    run_error(error_outside_limits);
  }
}

void write_output(KintraRun& run) {
  open_output(run.output, "kintra.val");
  write_int(run.output, run.head_owners.count);
  end_line(run.output);
  for (Integer l = 0; l < run.listing.line_count; l++) {
    const OwnerLine& line = run.listing.lines[l];
    write_int(run.output, line.owner);
    for (Integer c = line.first; c < line.end; c++) {
      write_char(run.output, ' ');
      write_int(run.output, run.listing.codes[c]);
    }
    end_line(run.output);
  }
  close_output(run.output);
}
