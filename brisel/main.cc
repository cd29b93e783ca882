// brisel: reads a date from "brisel.sis" and writes the Sunday on or before
// it to "brisel.val", as year, month and day on one line.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line, as sisval(5), README.md and
// package/README-windows.txt show for open_input.

#include "brisel/calendar.h"
#include "taskio/taskio.h"

namespace {

TaskInput input;
TaskOutput output;

Integer year;
Integer month;
Integer day;
Longint day_count;

}  // namespace

int main() {
  open_input(input, "brisel.sis");
  year = to_integer(read_int(input));
  month = to_integer(read_int(input));
  day = to_integer(read_int(input));
  skip_line(input);
  close_input(input);

  // Months past 13 have no length to add.
  if (!month_in_range(month)) run_error(error_outside_limits);
  date_to_day_count(year, month, day, day_count);
  day_count = lower_to_sunday(day_count);
  day_count_to_date(day_count, year, month, day);

  open_output(output, "brisel.val");
  write_int(output, year);
  write_char(output, ' ');
  write_int(output, month);
  write_char(output, ' ');
  write_int(output, day);
  end_line(output);
  close_output(output);
  return 0;
}
