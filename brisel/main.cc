// brisel: reads a date from "brisel.sis" and writes the Sunday on or before
// it to "brisel.val", as year, month and day on one line.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line, as sisval(5), README.md and
// package/README-windows.txt show for open_input.

#include "brisel/calendar.h"
#include "brisel/run.h"

void read_input(BriselRun& run) {
  open_input(run.input, "brisel.sis");
  run.year = to_integer(read_int(run.input));
  run.month = to_integer(read_int(run.input));
  run.day = to_integer(read_int(run.input));
  skip_line(run.input);
  close_input(run.input);
}

void compute(BriselRun& run) {
  // Months past 13 have no length to add.
  if (!month_in_range(run.month)) run_error(error_outside_limits);
  date_to_day_count(run.year, run.month, run.day, run.day_count);
  run.day_count = lower_to_sunday(run.day_count);
  day_count_to_date(run.day_count, run.year, run.month, run.day);
}

void write_output(BriselRun& run) {
  open_output(run.output, "brisel.val");
  write_int(run.output, run.year);
  write_char(run.output, ' ');
  write_int(run.output, run.month);
  write_char(run.output, ' ');
  write_int(run.output, run.day);
  end_line(run.output);
  close_output(run.output);
}
