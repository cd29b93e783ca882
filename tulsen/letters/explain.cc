// tulsen_letters' explain entry: its own steps on "tulsen.sis", and what
// they computed written to "tulsen_letters.explain"
// (taskio/explain_file.h) for the page's Explain view, in place of
// "tulsen.val".  It stops where tulsen_letters stops, with the same failure
// line and status.
//
// Once read:
//   operator BYTE OPERATION    the byte after the first set, and what it
//                              names: 0 none, 1 union, 2 difference,
//                              3 intersection
//   first N LETTERS            the members of the first set, "a" to "z"
//   second N LETTERS           and of the second
// Once computed, those and:
//   result N LETTERS           the members of the result: tulsen.val

#include "taskio/explain_file.h"
#include "tulsen/letters/job.h"
#include "tulsen/letters/letter_set.h"
#include "tulsen/notation.h"

namespace {

TulsenLettersJob job;  // zero, as every table is when the program starts
TaskOutput explanation;

void put_set(const char* keyword, const LetterSet& set) {
  Char members[alphabet_size];
  int n = 0;
  for (int i = 0; i < alphabet_size; i++) {
    if (set.has[i]) members[n++] = index_letter(i);
  }
  begin_line(explanation, keyword);
  put_text(explanation, members, n);
  end_line(explanation);
}

void put_read() {
  begin_line(explanation, "operator");
  put(explanation, job.operation);
  put(explanation, static_cast<Longint>(operation_of(job.operation)));
  end_line(explanation);
  put_set("first", job.first_set);
  put_set("second", job.second_set);
}

}  // namespace

int main() {
  read_input(job);
  open_explanation(explanation, "tulsen_letters.explain", "tulsen_letters");
  put_read();
  close_explanation(explanation, "read");

  compute(job);
  open_explanation(explanation, "tulsen_letters.explain", "tulsen_letters");
  put_read();
  put_set("result", job.result_set);
  close_explanation(explanation, "computed");
  return 0;
}
