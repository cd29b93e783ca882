// gorlin: reads a number of draws, a number of outcomes and a range of hit
// counts from "gorlin.sis" and writes to "gorlin.val" the unreduced fraction
// of the sequences of draws whose hits lie in the range, over all sequences.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line, as the EXAMPLES of sisval(5) show for
// open_input.

#include "gorlin/hit_counts.h"
#include "taskio/taskio.h"

namespace {

TaskInput input;
TaskOutput output;

Integer draws;
Integer outcomes;
Integer hits_from;
Integer hits_to;
HitCounts hit_counts;  // zero at the start: the columns never written stay 0
Longint range_sum;
Longint row_sum;

}  // namespace

int main() {
  open_input(input, "gorlin.sis");
  draws = to_integer(read_int(input));
  outcomes = to_integer(read_int(input));
  skip_line(input);
  hits_from = to_integer(read_int(input));
  hits_to = to_integer(read_int(input));
  skip_line(input);
  close_input(input);

  // Rows past 9 or columns outside 0 to 10 are not in the table.
  if (!within_table(draws, hits_from, hits_to)) run_error(error_outside_limits);
  build_hit_counts(hit_counts, draws, outcomes);
  range_sum = sum_range(hit_counts, draws, hits_from, hits_to);
  row_sum = sum_row(hit_counts, draws);

  open_output(output, "gorlin.val");
  write_int(output, range_sum);
  write_char(output, '/');
  write_int(output, row_sum);
  end_line(output);
  close_output(output);
  return 0;
}
