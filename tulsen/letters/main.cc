// tulsen_letters: evaluates the set expression in "tulsen.sis" over sets of
// lowercase letters and writes the resulting set to "tulsen.val".
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of tulsen_letters(1) show one.

#include "taskio/taskio.h"
#include "tulsen/letters/letter_set.h"
#include "tulsen/letters/letter_text.h"
#include "tulsen/notation.h"

namespace {

TaskInput input;
TaskOutput output;

LetterSet first_set;
LetterSet second_set;
LetterSet result_set;  // stays empty when the operator names no operation
SetText first_text;
SetText second_text;
Char operation;

}  // namespace

int main() {
  open_input(input, input_name);
  first_text = read_letter_set(input, first_set);
  if (first_text == SetText::unfinished) run_error(error_text_unfinished);
  operation = read_char(input);
  second_text = read_letter_set(input, second_set);
  if (second_text == SetText::unfinished) run_error(error_text_unfinished);
  close_input(input);

  switch (operation_of(operation)) {
    case SetOperation::unite:
      unite_letters(first_set, second_set, result_set);
      break;
    case SetOperation::subtract:
      subtract_letters(first_set, second_set, result_set);
      break;
    case SetOperation::intersect:
      intersect_letters(first_set, second_set, result_set);
      break;
    case SetOperation::none: break;
  }

  open_output(output, output_name);
  write_letter_set(output, result_set);
  end_line(output);
  close_output(output);
  return 0;
}
