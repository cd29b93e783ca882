// kavomi: reads the costs of six letter-class patterns and one line of text
// from "kavomi.sis" and writes to "kavomi.val" the dearest minus the cheapest
// cost of cutting every word of the text into pattern pieces, or -1 when some
// word cannot be cut.

#include "kavomi/cover.h"
#include "taskio/taskio.h"

namespace {

TaskInput input;
TaskOutput output;

Longint result;

}  // namespace

int main() {
  open_input(input, "kavomi.sis");
  for (int p = 1; p <= pattern_count; p++) store_cost(p, read_int(input));
  skip_line(input);
  text_length = 0;
  while (!at_line_end(input)) {
    // The position table ends at max_text_length: a longer line is refused
    // before its next byte is read.
    if (text_length == max_text_length) run_error(error_outside_limits);
    add_text_byte(read_char(input));
  }
  close_input(input);

  result = cover_text();

  open_output(output, "kavomi.val");
  write_int(output, result);
  end_line(output);
  close_output(output);
  return 0;
}
