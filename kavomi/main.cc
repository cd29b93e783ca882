// kavomi: reads the costs of six letter-class patterns and one line of text
// from "kavomi.sis" and writes to "kavomi.val" the dearest minus the cheapest
// cost of cutting every word of the text into pattern pieces, or -1 when some
// word cannot be cut.
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of kavomi(1) show one.

#include "kavomi/cover.h"
#include "taskio/taskio.h"

namespace {

TaskInput input;
TaskOutput output;

constinit PatternTable patterns = pattern_shapes();  // costs 0 until read
CoverText text;                                      // empty at the start
Longint result;

}  // namespace

int main() {
  open_input(input, "kavomi.sis");
  for (int p = 1; p <= pattern_count; p++) {
    store_cost(patterns, p, read_int(input));
  }
  skip_line(input);
  // The position table ends at max_text_length: a longer line is refused
  // at its next byte.
  while (!at_line_end(input)) {
    if (!add_text_byte(text, read_char(input))) run_error(error_outside_limits);
  }
  close_input(input);

  result = cover_text(patterns, text);

  open_output(output, "kavomi.val");
  write_int(output, result);
  end_line(output);
  close_output(output);
  return 0;
}
