// kavomi: reads the costs of six letter-class patterns and one line of text
// from "kavomi.sis" and writes to "kavomi.val" the dearest minus the cheapest
// cost of cutting every word of the text into pattern pieces, or -1 when some
// word cannot be cut.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of kavomi(1) show one.

#include "kavomi/run.h"

void read_input(KavomiRun& run) {
  // The shapes are set here rather than in the record's start value, which
  // stays all zeros and so takes no room in the program's file.
  run.patterns = pattern_shapes();  // costs 0 until read
  open_input(run.input, "kavomi.sis");
  for (int p = 1; p <= pattern_count; p++) {
    store_cost(run.patterns, p, read_int(run.input));
  }
  skip_line(run.input);
  // The position table ends at max_text_length: a longer line is refused
  // at its next byte.
  while (!at_line_end(run.input)) {
    if (!add_text_byte(run.text, read_char(run.input))) {
      run_error(error_outside_limits);
    }
  }
  close_input(run.input);
}

void compute(KavomiRun& run) {
  run.result = cover_text(run.patterns, run.text);
}

void write_output(KavomiRun& run) {
  open_output(run.output, "kavomi.val");
  write_int(run.output, run.result);
  end_line(run.output);
  close_output(run.output);
}
