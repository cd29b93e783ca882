// tulsen_words: evaluates the set expression in "tulsen.sis" over sets of
// words, counting repeated words, and writes the resulting set to
// "tulsen.val".
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of tulsen_words(1) show one.

#include "tulsen/notation.h"
#include "tulsen/words/run.h"

void read_input(TulsenWordsRun& run) {
  open_input(run.input, input_name);
  run.first_text = read_word_set(run.input, run.first_set);
  if (run.first_text == SetText::unfinished) run_error(error_text_unfinished);
  if (run.first_text == SetText::too_large) run_error(error_outside_limits);
  run.operation = read_char(run.input);
  // Read whatever the operator is, so its limits hold for every input.
  run.second_text = read_word_set(run.input, run.second_set);
  if (run.second_text == SetText::unfinished) run_error(error_text_unfinished);
  if (run.second_text == SetText::too_large) run_error(error_outside_limits);
  close_input(run.input);
}

void compute(TulsenWordsRun& run) {
  switch (operation_of(run.operation)) {
    case SetOperation::unite:
      if (!merge_union(run.first_set, run.second_set, run.result_set)) {
        run_error(error_outside_limits);
      }
      break;
    case SetOperation::subtract:
      merge_difference(run.first_set, run.second_set, run.result_set);
      break;
    case SetOperation::intersect:
      merge_intersection(run.first_set, run.second_set, run.result_set);
      break;
    case SetOperation::none: break;
  }
}

void write_output(TulsenWordsRun& run) {
  open_output(run.output, output_name);
  write_word_set(run.output, run.result_set);
  end_line(run.output);
  close_output(run.output);
}
