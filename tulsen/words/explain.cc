// tulsen_words' explain entry: its own steps on "tulsen.sis" (explain.h),
// and what they computed written to "tulsen_words.explain"
// (taskio/explain_file.h) for the page's Explain view, in place of
// "tulsen.val".  It stops where tulsen_words stops, with the same failure
// line and status.
//
// Once read:
//   operator BYTE OPERATION    the byte after the first set, and what it
//                              names: 0 none, 1 union, 2 difference,
//                              3 intersection
//   sets FIRST SECOND          how many elements each set holds
//   row LENGTH WORD A B        each word of either set, once, in ascending
//                              order: A times in the first, B in the second
//   span set 1|2 OFFSET LENGTH the text of the first or second set
//   span operator 1 OFFSET 1   the operator byte
//   span first K OFFSET LENGTH the letters of element K of the first set,
//   span second K OFFSET LENGTH   or of the second, in ascending order (the
//                              order of the rows, a word's copies together)
//   sentence TEXT              the words under the picture, when the run
//                              stopped while computing
// Once computed, the operator, and:
//   sets FIRST SECOND RESULT   the elements of each, the result's too
//   row LENGTH WORD A B R      each word of any of the three, R times in
//                              the result: tulsen.val, in order
//   span set, operator, first, second   as above
//   sentence TEXT              the words under the picture
// A set text that the file ends in stops the run at the end of the file;
// one with more elements than a set holds, at the byte that would open one
// more, or at a letter as its first byte; a union with more, at the element
// that would be its first past the table.

#include "tulsen/words/explain.h"

#include "taskio/explain_file.h"
#include "tulsen/explain_words.h"
#include "tulsen/notation.h"
#include "tulsen/words/word_set.h"

namespace {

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

// Calls row(word, times) for each word of the first `sets` of the two sets
// and the result, in ascending order, with how many times each holds it:
// the sets are sorted, so one merge of them meets each word's copies
// together.
template <class Row>
void for_each_row(const TulsenWordsRun& run, int sets, Row row) {
  Walk walks[3] = {
      {&run.first_set, 1}, {&run.second_set, 1}, {&run.result_set, 1}};
  for (;;) {
    bool done = true;
    for (int w = 0; w < sets; w++) done = done && walked(walks[w]);
    if (done) return;
    ElementText word;
    copy_element(word, smallest(walks, sets));
    int times[3] = {0, 0, 0};
    for (int w = 0; w < sets; w++) times[w] = take(walks[w], word);
    row(word, times);
  }
}

// Finds the run that each element of the sorted sets came from: the runs
// of a set, read again as its elements kept them before the sort, matched
// in the file's order to the equal elements.
void find_runs(TulsenWordsExplanation& e) {
  InputBytes bytes;
  open_input_bytes(bytes, input_name);
  const int runs = e.log.field_count < max_runs ? e.log.field_count : max_runs;
  for (int r = 0; r < runs; r++) {
    ElementText& text = e.run_texts[r];
    text.length = static_cast<Byte>(
        read_input_bytes(bytes, e.runs[r].first.offset, e.runs[r].length,
                         text.text, max_element_length));
  }
  close_input_bytes(bytes);
  const int64_t second_from = e.log.statements[operator_statement].first;
  bool used[max_runs] = {};
  for (int s = 0; s < 2; s++) {
    const WordSet& set = s == 0 ? e.run.first_set : e.run.second_set;
    for (int k = 1; k <= set.count; k++) {
      // GCOVR_EXCL_BR_START: each element has the run it was read from, and
      // the first set's runs come before the second's, so that an element
      // of the first set meets its own before any of the second's
      for (int r = 0; r < runs; r++) {
        if (used[r] || (e.runs[r].first.offset > second_from) != (s == 1) ||
            compare_strings(e.run_texts[r], set.elements[k]) != 0) {
          // GCOVR_EXCL_BR_STOP
          continue;
        }
        used[r] = true;
        e.run_of[s][k] = static_cast<Integer>(r + 1);
        break;
      }
    }
  }
}

// The element of the union that finds the table full, as merge_union
// appends them: each word of either set as often as the set that holds it
// most, the first set's copies standing for those of the second.  Returns
// its set, 0 or 1, and its index in `k`; -1 when the union fits.
int element_past_union(const TulsenWordsRun& run, int& k) {
  const WordSet& first = run.first_set;
  const WordSet& second = run.second_set;
  int appended = 0;
  int i = 1;
  int j = 1;
  while (i <= first.count && j <= second.count) {
    const int order = compare_strings(first.elements[i], second.elements[j]);
    if (appended == max_elements) {
      k = order <= 0 ? i : j;
      return order <= 0 ? 0 : 1;
    }
    appended++;
    if (order <= 0) i++;
    if (order >= 0) j++;
  }
  const int left = first.count - i + 1;
  if (appended + left > max_elements) {
    k = i + max_elements - appended;
    return 0;
  }
  appended += left;
  // GCOVR_EXCL_BR_START: asked only of a run that compute() stopped,
  // which it does only at a union past the table
  if (appended + second.count - j + 1 > max_elements) {
    // GCOVR_EXCL_BR_STOP
    k = j + max_elements - appended;
    return 1;
  }
  return -1;  // GCOVR_EXCL_LINE: as above
}

// The result as tulsen.val holds it, without its CR LF: its length.
int result_text_length(const WordSet& set) {
  int length = 2;
  for (int k = 1; k <= set.count; k++) {
    length += set.elements[k].length + (k > 1 ? 1 : 0);
  }
  return length;
}

}  // namespace

void tulsen_words_explain(TulsenWordsExplanation& e) {
  attach_read_log(e.run.input, e.log, e.runs, max_runs);
  read_input(e.run);
  e.stage = ExplainStage::read;
  find_runs(e);
  e.stage = ExplainStage::computing;
  compute(e.run);
  e.stage = ExplainStage::computed;
}

FaultPlace tulsen_words_fault(const TulsenWordsExplanation& e, int code) {
  if (e.stage == ExplainStage::reading) {
    // A set too large stops the run at the byte just read.
    if (code == error_outside_limits) return last_byte_place(e.log);
    return reading_fault(e.log, code);
  }
  if (e.stage != ExplainStage::computing) return FaultPlace{};
  // compute() stops only at a union past the table.
  int k = 0;
  const int s = element_past_union(e.run, k);
  if (s < 0) return FaultPlace{};  // GCOVR_EXCL_BR_LINE: as above
  return field_place(e.runs[e.run_of[s][k] - 1]);
}

bool tulsen_words_sentence(const TulsenWordsExplanation& e, Words& words) {
  // Asked only past reading (write_explanation).
  if (e.stage == ExplainStage::reading) return false;  // GCOVR_EXCL_BR_LINE
  const TulsenWordsRun& run = e.run;
  int rows = 0;
  for_each_row(run, 2, [&rows](const ElementText&, const int*) { rows++; });
  add(words, "tulsen_words read a first set of ");
  add_plural(words, run.first_set.count, "element");
  add(words, " and a second of ");
  add_plural(words, run.second_set.count, "element");
  add(words,
      ", sorted, with repeated words kept: the table has a row for each "
      "word, ");
  add_plural(words, rows, "word");
  add(words, ", and how many times each set holds it. The operation is ");
  add_operator_words(words, run.operation);
  switch (operation_of(run.operation)) {  // GCOVR_EXCL_BR_LINE: as above
    case SetOperation::unite:
      add(words, ", a word as often as the set that holds it most");
      break;
    case SetOperation::subtract:
      add(words,
          ", a word as often as the first holds it more than the "
          "second");
      break;
    case SetOperation::intersect:
      add(words, ", a word as often as the set that holds it least");
      break;
    case SetOperation::none: break;
  }
  if (e.stage != ExplainStage::computed) {
    add(words, ".");
    return true;
  }
  const WordSet& result = run.result_set;
  const int length = result_text_length(result);
  if (length <= 240) {
    add(words, ". tulsen.val holds {");
    for (int k = 1; k <= result.count; k++) {
      if (k > 1) add(words, ",");
      add_bytes(words, result.elements[k].text, result.elements[k].length);
    }
    add(words, "}.");
  } else {
    add(words, ". tulsen.val holds the ");
    add_plural(words, result.count, "element");
    add(words, " of the result column, ");
    add_number(words, length);
    add(words, " bytes and CR LF.");
  }
  return true;
}

// The lines of the file, from the record.
namespace {

void put_element_spans(TaskOutput& out, const TulsenWordsExplanation& e, int s,
                       const char* what) {
  const WordSet& set = s == 0 ? e.run.first_set : e.run.second_set;
  for (int k = 1; k <= set.count; k++) {
    const FieldSpan& run = e.runs[e.run_of[s][k] - 1];
    put_span(out, what, k, run.first.offset, run.length);
  }
}

}  // namespace

void tulsen_words_lines(TaskOutput& out, const TulsenWordsExplanation& e) {
  const TulsenWordsRun& run = e.run;
  const bool computed = e.stage == ExplainStage::computed;
  begin_line(out, "operator");
  put(out, run.operation);
  put(out, static_cast<Longint>(operation_of(run.operation)));
  end_line(out);
  begin_line(out, "sets");
  put(out, run.first_set.count);
  put(out, run.second_set.count);
  if (computed) put(out, run.result_set.count);
  end_line(out);
  const int sets = computed ? 3 : 2;
  for_each_row(run, sets,
               [&out, sets](const ElementText& word, const int* times) {
                 begin_line(out, "row");
                 put_text(out, word.text, word.length);
                 for (int w = 0; w < sets; w++) put(out, times[w]);
                 end_line(out);
               });
  put_notation_spans(out, e.log);
  put_element_spans(out, e, 0, "first");
  put_element_spans(out, e, 1, "second");
}
