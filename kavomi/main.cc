// kavomi: reads the costs of six letter-class patterns and one line of text
// from "kavomi.sis" and writes to "kavomi.val" the dearest minus the cheapest
// cost of cutting every word of the text into pattern pieces, or -1 when some
// word cannot be cut.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of kavomi(1) show one.

#include "kavomi/job.h"

void read_input(KavomiJob& job) {
  // The shapes are set here rather than in the record's start value, which
  // stays all zeros and so takes no room in the program's file.
  job.patterns = pattern_shapes();  // costs 0 until read
  open_input(job.input, "kavomi.sis");
  for (int p = 1; p <= pattern_count; p++) {
    store_cost(job.patterns, p, read_int(job.input));
  }
  skip_line(job.input);
  // The position table ends at max_text_length: a longer line is refused
  // at its next byte.
  while (!at_line_end(job.input)) {
    if (!add_text_byte(job.text, read_char(job.input))) {
      run_error(error_outside_limits);
    }
  }
  close_input(job.input);
}

void compute(KavomiJob& job) {
  job.result = cover_text(job.patterns, job.text);
}

void write_output(KavomiJob& job) {
  open_output(job.output, "kavomi.val");
  write_int(job.output, job.result);
  end_line(job.output);
  close_output(job.output);
}

void kavomi_main(KavomiJob& job) {
  read_input(job);
  compute(job);
  write_output(job);
}

// The runner and the fuzzer build this file with TOOL_JOB_ONLY, for the
// steps above alone.
#ifndef TOOL_JOB_ONLY
namespace {
KavomiJob job;  // zero, as every table is when the program starts
}  // namespace

int main() {
  kavomi_main(job);
  return 0;
}
#endif
