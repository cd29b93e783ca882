// brisel: reads a date from "brisel.sis" and writes the Sunday on or before
// it to "brisel.val", as year, month and day on one line.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line, as sisval(5), README.md and
// package/README-windows.txt show for open_input.

#include "brisel/calendar.h"
#include "brisel/job.h"

void read_input(BriselJob& job) {
  open_input(job.input, "brisel.sis");
  job.year = to_integer(read_int(job.input));
  job.month = to_integer(read_int(job.input));
  job.day = to_integer(read_int(job.input));
  skip_line(job.input);
  close_input(job.input);
}

void compute(BriselJob& job) {
  // Months past 13 have no length to add.
  if (!month_in_range(job.month)) run_error(error_outside_limits);
  date_to_day_count(job.year, job.month, job.day, job.day_count);
  job.day_count = lower_to_sunday(job.day_count);
  day_count_to_date(job.day_count, job.year, job.month, job.day);
}

void write_output(BriselJob& job) {
  open_output(job.output, "brisel.val");
  write_int(job.output, job.year);
  write_char(job.output, ' ');
  write_int(job.output, job.month);
  write_char(job.output, ' ');
  write_int(job.output, job.day);
  end_line(job.output);
  close_output(job.output);
}

void brisel_main(BriselJob& job) {
  read_input(job);
  compute(job);
  write_output(job);
}

// The runner and the fuzzer build this file with TOOL_JOB_ONLY, for the
// steps above alone.
#ifndef TOOL_JOB_ONLY
namespace {
BriselJob job;  // zero, as every table is when the program starts
}  // namespace

int main() {
  brisel_main(job);
  return 0;
}
#endif
