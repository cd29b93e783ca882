// tulsen_words: evaluates the set expression in "tulsen.sis" over sets of
// words, counting repeated words, and writes the resulting set to
// "tulsen.val".
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of tulsen_words(1) show one.

#include "tulsen/notation.h"
#include "tulsen/words/job.h"

void read_input(TulsenWordsJob& job) {
  open_input(job.input, input_name);
  job.first_text = read_word_set(job.input, job.first_set);
  if (job.first_text == SetText::unfinished) run_error(error_text_unfinished);
  if (job.first_text == SetText::too_large) run_error(error_outside_limits);
  job.operation = read_char(job.input);
  // Read whatever the operator is, so its limits hold for every input.
  job.second_text = read_word_set(job.input, job.second_set);
  if (job.second_text == SetText::unfinished) run_error(error_text_unfinished);
  if (job.second_text == SetText::too_large) run_error(error_outside_limits);
  close_input(job.input);
}

void compute(TulsenWordsJob& job) {
  switch (operation_of(job.operation)) {
    case SetOperation::unite:
      if (!merge_union(job.first_set, job.second_set, job.result_set)) {
        run_error(error_outside_limits);
      }
      break;
    case SetOperation::subtract:
      merge_difference(job.first_set, job.second_set, job.result_set);
      break;
    case SetOperation::intersect:
      merge_intersection(job.first_set, job.second_set, job.result_set);
      break;
    case SetOperation::none: break;
  }
}

void write_output(TulsenWordsJob& job) {
  open_output(job.output, output_name);
  write_word_set(job.output, job.result_set);
  end_line(job.output);
  close_output(job.output);
}

void tulsen_words_main(TulsenWordsJob& job) {
  read_input(job);
  compute(job);
  write_output(job);
}

// The runner and the fuzzer build this file with TOOL_JOB_ONLY, for the
// steps above alone.
#ifndef TOOL_JOB_ONLY
namespace {
TulsenWordsJob job;  // zero, as every table is when the program starts
}  // namespace

int main() {
  tulsen_words_main(job);
  return 0;
}
#endif
