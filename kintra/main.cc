// kintra: reads a table of records (identifier, parent identifier, owner
// code) from "kintra.sis", gives every record its head by following its
// parent link, and writes to "kintra.val" the number of owners of heads and,
// for each such owner, a line with its code and the other owner codes found
// under its heads.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of kintra(1) show one.

#include "kintra/link_table.h"
#include "taskio/taskio.h"

namespace {

TaskInput input;
TaskOutput output;

LinkTable table;
HeadOwners head_owners;
ListingScratch scratch;
OwnerListing listing;

}  // namespace

int main() {
  open_input(input, "kintra.sis");
  table.count = to_integer(read_int(input));
  // The table has no room for more; refused before any record is read.
  if (!count_fits(table.count)) run_error(error_outside_limits);
  skip_line(input);
  for (Integer i = 1; i <= table.count; i++) {
    LinkRecord& record = table.items[i];
    record.id = to_integer(read_int(input));
    record.parent_id = to_integer(read_int(input));
    record.owner = to_integer(read_int(input));
    skip_line(input);
  }
  close_input(input);

  // A parent that is not found, or an owner code that the owner tables
  // cannot index, stops the run before the output is touched.
  if (!link_heads(table)) run_error(error_outside_limits);
  if (!mark_head_owners(table, head_owners)) run_error(error_outside_limits);
  if (!list_owners(table, head_owners, scratch, listing)) {
    run_error(error_outside_limits);
  }

  open_output(output, "kintra.val");
  write_int(output, head_owners.count);
  end_line(output);
  for (Integer l = 0; l < listing.line_count; l++) {
    const OwnerLine& line = listing.lines[l];
    write_int(output, line.owner);
    for (Integer c = line.first; c < line.end; c++) {
      write_char(output, ' ');
      write_int(output, listing.codes[c]);
    }
    end_line(output);
  }
  close_output(output);
  return 0;
}
