// tulsen_words: evaluates the set expression in "tulsen.sis" over sets of
// words, counting repeated words, and writes the resulting set to
// "tulsen.val".

#include "taskio/taskio.h"
#include "tulsen/notation.h"
#include "tulsen/words/word_set.h"
#include "tulsen/words/word_text.h"

namespace {

TaskInput input;
TaskOutput output;

WordSet first_set;
WordSet second_set;
WordSet result_set;  // stays empty when the operator names no operation
Char operation;

}  // namespace

int main() {
  open_input(input, input_name);
  read_word_set(input, first_set);
  operation = read_char(input);
  // Read whatever the operator is, so its limits hold for every input.
  read_word_set(input, second_set);
  close_input(input);

  switch (operation_of(operation)) {
    case SetOperation::unite:
      merge_union(first_set, second_set, result_set);
      break;
    case SetOperation::subtract:
      merge_difference(first_set, second_set, result_set);
      break;
    case SetOperation::intersect:
      merge_intersection(first_set, second_set, result_set);
      break;
    case SetOperation::none: break;
  }

  open_output(output, output_name);
  write_word_set(output, result_set);
  end_line(output);
  close_output(output);
  return 0;
}
