// tulsen_letters: evaluates the set expression in "tulsen.sis" over sets of
// lowercase letters and writes the resulting set to "tulsen.val".
//
// The source lines of the run_error and taskio calls below are printed as
// the location of a failure line; the EXAMPLES of tulsen_letters(1) show one.

#include "tulsen/letters/job.h"
#include "tulsen/notation.h"

void read_input(TulsenLettersJob& job) {
  open_input(job.input, input_name);
  job.first_text = read_letter_set(job.input, job.first_set);
  if (job.first_text == SetText::unfinished) run_error(error_text_unfinished);
  job.operation = read_char(job.input);
  job.second_text = read_letter_set(job.input, job.second_set);
  if (job.second_text == SetText::unfinished) run_error(error_text_unfinished);
  close_input(job.input);
}

void compute(TulsenLettersJob& job) {
  switch (operation_of(job.operation)) {
    case SetOperation::unite:
      unite_letters(job.first_set, job.second_set, job.result_set);
      break;
    case SetOperation::subtract:
      subtract_letters(job.first_set, job.second_set, job.result_set);
      break;
    case SetOperation::intersect:
      intersect_letters(job.first_set, job.second_set, job.result_set);
      break;
    case SetOperation::none: break;
  }
}

void write_output(TulsenLettersJob& job) {
  open_output(job.output, output_name);
  write_letter_set(job.output, job.result_set);
  end_line(job.output);
  close_output(job.output);
}

void tulsen_letters_main(TulsenLettersJob& job) {
  read_input(job);
  compute(job);
  write_output(job);
}

// The runner and the fuzzer build this file with TOOL_JOB_ONLY, for the
// steps above alone.
#ifndef TOOL_JOB_ONLY
namespace {
TulsenLettersJob job;  // zero, as every table is when the program starts
}  // namespace

int main() {
  tulsen_letters_main(job);
  return 0;
}
#endif
