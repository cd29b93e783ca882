// tulsen_letters: evaluates the set expression in "tulsen.sis" over sets of
// lowercase letters and writes the resulting set to "tulsen.val".
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of tulsen_letters(1) show one.

#include "tulsen/letters/run.h"
#include "tulsen/notation.h"

void read_input(TulsenLettersRun& run) {
  open_input(run.input, input_name);
  run.first_text = read_letter_set(run.input, run.first_set);
  if (run.first_text == SetText::unfinished) run_error(error_text_unfinished);
  run.operation = read_char(run.input);
  run.second_text = read_letter_set(run.input, run.second_set);
  if (run.second_text == SetText::unfinished) run_error(error_text_unfinished);
  close_input(run.input);
}

void compute(TulsenLettersRun& run) {
  switch (operation_of(run.operation)) {
    case SetOperation::unite:
      unite_letters(run.first_set, run.second_set, run.result_set);
      break;
    case SetOperation::subtract:
      subtract_letters(run.first_set, run.second_set, run.result_set);
      break;
    case SetOperation::intersect:
      intersect_letters(run.first_set, run.second_set, run.result_set);
      break;
    case SetOperation::none: break;
  }
}

void write_output(TulsenLettersRun& run) {
  open_output(run.output, output_name);
  write_letter_set(run.output, run.result_set);
  end_line(run.output);
  close_output(run.output);
}
