// tulsen_letters' explain entry: its own steps on "tulsen.sis" (explain.h),
// and what they computed written to "tulsen_letters.explain"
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
//   span set 1|2 OFFSET LENGTH the text of the first or second set
//   span operator 1 OFFSET 1   the operator byte
//   span first K OFFSET 1      where letter K of the first line stands
//   span second K OFFSET 1     first in its set's text, and of the second
// Once computed, those and:
//   result N LETTERS           the members of the result: tulsen.val
//   sentence TEXT              the words under the picture
// A set text that the file ends in stops the run at the end of the file.

#include "tulsen/letters/explain.h"

#include "taskio/explain_file.h"
#include "tulsen/explain_words.h"
#include "tulsen/letters/letter_set.h"
#include "tulsen/notation.h"

namespace {

// The members of `set`, "a" to "z".
int members_of(const LetterSet& set, Char members[alphabet_size]) {
  int n = 0;
  for (int i = 0; i < alphabet_size; i++) {
    if (set.has[i]) members[n++] = index_letter(i);
  }
  return n;
}

// Notes where each letter first stands in the text of set `s`, read again.
void find_first_places(TulsenLettersExplanation& e, InputBytes& bytes, int s,
                       const StatementSpan& text) {
  Char block[block_size];
  for (int64_t at = text.first; at < text.end;) {
    const int64_t want =
        text.end - at < block_size ? text.end - at : block_size;
    const int got = read_input_bytes(bytes, at, want, block, block_size);
    if (got == 0) return;  // GCOVR_EXCL_BR_LINE: the span was read from it
    for (int k = 0; k < got; k++) {
      const Char c = block[k];
      if (in_set(letter_chars, c) && e.first_place[s][letter_index(c)] == 0) {
        e.first_place[s][letter_index(c)] = at + k + 1;
      }
    }
    at += got;
  }
}

void add_set_text(Words& words, const LetterSet& set) {
  Char members[alphabet_size];
  const int n = members_of(set, members);
  add(words, "{");
  for (int k = 0; k < n; k++) {
    if (k > 0) add(words, ",");
    add_bytes(words, members + k, 1);
  }
  add(words, "}");
}

}  // namespace

void tulsen_letters_explain(TulsenLettersExplanation& e) {
  attach_read_log(e.run.input, e.log, nullptr, 0);
  read_input(e.run);
  e.stage = ExplainStage::read;
  InputBytes bytes;
  open_input_bytes(bytes, input_name);
  find_first_places(e, bytes, 0, e.log.statements[first_text_statement]);
  find_first_places(e, bytes, 1, e.log.statements[second_text_statement]);
  close_input_bytes(bytes);
  e.stage = ExplainStage::computing;
  compute(e.run);
  e.stage = ExplainStage::computed;
}

FaultPlace tulsen_letters_fault(const TulsenLettersExplanation& e, int code) {
  if (e.stage != ExplainStage::reading) return FaultPlace{};
  return reading_fault(e.log, code);
}

bool tulsen_letters_sentence(const TulsenLettersExplanation& e, Words& words) {
  // compute() never stops, so a run past reading is computed.
  if (e.stage != ExplainStage::computed) return false;  // GCOVR_EXCL_BR_LINE
  const TulsenLettersRun& run = e.run;
  add(words, "tulsen_letters read the first set ");
  add_set_text(words, run.first_set);
  add(words, " and the second ");
  add_set_text(words, run.second_set);
  add(words, ", every letter at most once. The operation is ");
  add_operator_words(words, run.operation);
  add(words,
      ". The table has a row for each letter of either set, a tick where a "
      "set holds it; tulsen.val holds ");
  add_set_text(words, run.result_set);
  add(words, ".");
  return true;
}

// The lines of the file, from the record.
namespace {

void put_set(TaskOutput& out, const char* keyword, const LetterSet& set) {
  Char members[alphabet_size];
  const int n = members_of(set, members);
  begin_line(out, keyword);
  put_text(out, members, n);
  end_line(out);
}

void put_letter_spans(TaskOutput& out, const char* what, const LetterSet& set,
                      const int64_t* first_place) {
  int k = 0;
  for (int i = 0; i < alphabet_size; i++) {
    if (set.has[i]) put_span(out, what, ++k, first_place[i] - 1, 1);
  }
}

}  // namespace

void tulsen_letters_lines(TaskOutput& out, const TulsenLettersExplanation& e) {
  const TulsenLettersRun& run = e.run;
  begin_line(out, "operator");
  put(out, run.operation);
  put(out, static_cast<Longint>(operation_of(run.operation)));
  end_line(out);
  put_set(out, "first", run.first_set);
  put_set(out, "second", run.second_set);
  put_notation_spans(out, e.log);
  put_letter_spans(out, "first", run.first_set, e.first_place[0]);
  put_letter_spans(out, "second", run.second_set, e.first_place[1]);
  // GCOVR_EXCL_BR_START: as in the sentence
  if (e.stage == ExplainStage::computed) put_set(out, "result", run.result_set);
  // GCOVR_EXCL_BR_STOP
}
