// tulsen_words' explain entry: its own steps on "tulsen.sis", and what they
// computed written to "tulsen_words.explain" (taskio/explain_file.h) for
// the page's Explain view, in place of "tulsen.val".  It stops where
// tulsen_words stops, with the same failure line and status.
//
// Once read:
//   operator BYTE OPERATION    the byte after the first set, and what it
//                              names: 0 none, 1 union, 2 difference,
//                              3 intersection
//   sets FIRST SECOND          how many elements each set holds
//   row LENGTH WORD A B        each word of either set, once, in ascending
//                              order: A times in the first, B in the second
// Once computed, the operator, and:
//   sets FIRST SECOND RESULT   the elements of each, the result's too
//   row LENGTH WORD A B R      each word of any of the three, R times in
//                              the result: tulsen.val, in order

#include "taskio/explain_file.h"
#include "tulsen/notation.h"
#include "tulsen/words/job.h"
#include "tulsen/words/word_set.h"

namespace {

TulsenWordsJob job;  // zero, as every table is when the program starts
TaskOutput explanation;

// Where a walk over one sorted set stands.
struct Walk {
  const WordSet* set;
  int next;  // the first element not yet counted, from 1
};

bool walked(const Walk& walk) { return walk.next > walk.set->count; }

// The smallest word at which any of the walks stands.  Preconditions: at
// least one walk is not done.
const ElementText& smallest(const Walk* walks, int count) {
  const ElementText* least = nullptr;
  for (int w = 0; w < count; w++) {
    if (walked(walks[w])) continue;
    const ElementText& at = walks[w].set->elements[walks[w].next];
    if (least == nullptr || compare_strings(at, *least) < 0) least = &at;
  }
  return *least;
}

// How many times `word` stands next in the walk, and steps past them.
int take(Walk& walk, const ElementText& word) {
  int times = 0;
  while (!walked(walk) &&
         compare_strings(walk.set->elements[walk.next], word) == 0) {
    walk.next++;
    times++;
  }
  return times;
}

// A row for each word of the sets, in ascending order, with how many times
// each set holds it: the sets are sorted, so one merge of them meets each
// word's copies together.
void put_rows(int sets) {
  Walk walks[3] = {
      {&job.first_set, 1}, {&job.second_set, 1}, {&job.result_set, 1}};
  for (;;) {
    bool done = true;
    for (int w = 0; w < sets; w++) done = done && walked(walks[w]);
    if (done) return;
    ElementText word;
    copy_element(word, smallest(walks, sets));
    begin_line(explanation, "row");
    put_text(explanation, word.text, word.length);
    for (int w = 0; w < sets; w++) put(explanation, take(walks[w], word));
    end_line(explanation);
  }
}

void put_lines(bool computed) {
  begin_line(explanation, "operator");
  put(explanation, job.operation);
  put(explanation, static_cast<Longint>(operation_of(job.operation)));
  end_line(explanation);
  begin_line(explanation, "sets");
  put(explanation, job.first_set.count);
  put(explanation, job.second_set.count);
  if (computed) put(explanation, job.result_set.count);
  end_line(explanation);
  put_rows(computed ? 3 : 2);
}

}  // namespace

int main() {
  read_input(job);
  open_explanation(explanation, "tulsen_words.explain", "tulsen_words");
  put_lines(false);
  close_explanation(explanation, "read");

  compute(job);
  open_explanation(explanation, "tulsen_words.explain", "tulsen_words");
  put_lines(true);
  close_explanation(explanation, "computed");
  return 0;
}
