// gorlin: reads a number of draws, a number of outcomes and a range of hit
// counts from "gorlin.sis" and writes to "gorlin.val" the unreduced fraction
// of the sequences of draws whose hits lie in the range, over all sequences.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line, as the EXAMPLES of sisval(5) show for
// open_input.

#include "gorlin/job.h"

void read_input(GorlinJob& job) {
  open_input(job.input, "gorlin.sis");
  job.draws = to_integer(read_int(job.input));
  job.outcomes = to_integer(read_int(job.input));
  skip_line(job.input);
  job.hits_from = to_integer(read_int(job.input));
  job.hits_to = to_integer(read_int(job.input));
  skip_line(job.input);
  close_input(job.input);
}

void compute(GorlinJob& job) {
  // Rows past 9 or columns outside 0 to 10 are not in the table.
  if (!within_table(job.draws, job.hits_from, job.hits_to)) {
    run_error(error_outside_limits);
  }
  build_hit_counts(job.hit_counts, job.draws, job.outcomes);
  job.range_sum =
      sum_range(job.hit_counts, job.draws, job.hits_from, job.hits_to);
  job.row_sum = sum_row(job.hit_counts, job.draws);
}

void write_output(GorlinJob& job) {
  open_output(job.output, "gorlin.val");
  write_int(job.output, job.range_sum);
  write_char(job.output, '/');
  write_int(job.output, job.row_sum);
  end_line(job.output);
  close_output(job.output);
}

void gorlin_main(GorlinJob& job) {
  read_input(job);
  compute(job);
  write_output(job);
}

// The runner and the fuzzer build this file with TOOL_JOB_ONLY, for the
// steps above alone.
#ifndef TOOL_JOB_ONLY
namespace {
GorlinJob job;  // zero, as every table is when the program starts
}  // namespace

int main() {
  gorlin_main(job);
  return 0;
}
#endif
