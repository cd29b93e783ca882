// gorlin: reads a number of draws, a number of outcomes and a range of hit
// counts from "gorlin.sis" and writes to "gorlin.val" the unreduced fraction
// of the sequences of draws whose hits lie in the range, over all sequences.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line, as the EXAMPLES of sisval(5) show for
// open_input.

#include "gorlin/run.h"

void read_input(GorlinRun& run) {
  open_input(run.input, "gorlin.sis");
  run.draws = to_integer(read_int(run.input));
  run.outcomes = to_integer(read_int(run.input));
  skip_line(run.input);
  run.hits_from = to_integer(read_int(run.input));
  run.hits_to = to_integer(read_int(run.input));
  skip_line(run.input);
  close_input(run.input);
}

void compute(GorlinRun& run) {
  // Rows past 9 or columns outside 0 to 10 are not in the table.
  if (!within_table(run.draws, run.hits_from, run.hits_to)) {
    run_error(error_outside_limits);
  }
  build_hit_counts(run.hit_counts, run.draws, run.outcomes);
  run.range_sum =
      sum_range(run.hit_counts, run.draws, run.hits_from, run.hits_to);
  run.row_sum = sum_row(run.hit_counts, run.draws);
}

void write_output(GorlinRun& run) {
  open_output(run.output, "gorlin.val");
  write_int(run.output, run.range_sum);
  write_char(run.output, '/');
  write_int(run.output, run.row_sum);
  end_line(run.output);
  close_output(run.output);
}
