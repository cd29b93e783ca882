// kavomi's explain entry: kavomi's own steps on "kavomi.sis" (explain.h),
// and what they computed written to "kavomi.explain" (taskio/explain_file.h)
// for the page's Explain view, in place of "kavomi.val".  It stops where
// kavomi stops, with the same failure line and status.
//
// Once read:
//   cost P SHAPE_LENGTH SHAPE COST   the six patterns, costs as stored
//   text N                           the text's length, 0 to 1000
//   bytes B1 ... BN                  its bytes
//   classes N CLASSES                X consonant, Y vowel, . neither
//   span cost P OFFSET LENGTH        the field of pattern P's cost
//   span text 1 OFFSET LENGTH        the text's bytes
// Once computed, those and:
//   position K REACHED MIN MAX       positions 0 to N after the pass
//   word FIRST LAST STATE            each run of letters, bytes FIRST to
//                                    LAST: STATE 1 cut, 0 cannot be cut
//                                    (the reason for -1), 2 never reached
//                                    (it follows a word that cannot be cut)
//   cheapest FIRST P                 the pieces of a cheapest cut of each
//   dearest FIRST P                  cut word, from byte FIRST by pattern P
//   span word K OFFSET LENGTH        the bytes of word K, from 1
//   result R                         the line of kavomi.val
//   sentence TEXT                    the words under the picture
// A text longer than the position table stops the run at its first byte
// past the table; a cost that is no number, at that field.
//
// A cut is traced back from the word's end through the totals the pass
// stored: a piece by pattern P from position I to T belongs to it when
// position I is reached and the cost of P plus the total of I, kept in 16
// bits, is the total of T.  Every stored total came from such a piece, so
// the trace never fails and gives a cut whose cost, modulo 65536, is the
// stored total.

#include "kavomi/explain.h"

#include "kavomi/cover.h"
#include "taskio/explain_file.h"

namespace {

// A piece holds 2 bytes at least.
constexpr int max_pieces = max_text_length / 2;

// The pieces of one cut, in text order.
struct Cut {
  int count;
  int starts[max_pieces];    // each piece's first byte
  int patterns[max_pieces];  // and its pattern
};

// A run of letters, bytes first to last, and how the pass left it: 1 cut,
// 0 cannot be cut, 2 never reached.
struct TextWord {
  int first;
  int last;
  int state;
};

// The word that begins at byte k or after it; false when none is left.
bool next_word(const KavomiExplanation& e, int& k, TextWord& word) {
  const int n = e.run.text.length;
  const PositionEntry* positions = e.run.text.positions;
  while (k <= n && positions[k].letter_class == other_class) k++;
  if (k > n) return false;
  word.first = k;
  while (k <= n && positions[k].letter_class != other_class) k++;
  word.last = k - 1;
  word.state = !positions[word.first - 1].reached ? 2
               : positions[word.last].reached     ? 1
                                                  : 0;
  return true;
}

// True when the pattern's shape matches the classes of bytes i + 1 to t.
bool shape_fits(const KavomiRun& run, const PatternEntry& pattern, int i,
                int t) {
  // GCOVR_EXCL_BR_START: trace_cut, its one caller, sets i so
  if (t - i != pattern.shape.length) return false;
  // GCOVR_EXCL_BR_STOP
  for (int j = 0; j < pattern.shape.length; j++) {
    if (run.text.positions[i + 1 + j].letter_class != pattern.shape.text[j]) {
      return false;
    }
  }
  return true;
}

// The total of position k that a cut follows: the smallest or the largest.
Word total(const KavomiRun& run, int k, bool cheapest) {
  const PositionEntry& at = run.text.positions[k];
  return cheapest ? at.min_cost : at.max_cost;
}

// A cheapest or dearest cut of the word.  Preconditions: it is cut.
void trace_cut(const KavomiRun& run, const TextWord& word, bool cheapest,
               Cut& cut) {
  // Found from the end, then turned into text order.
  cut.count = 0;
  int t = word.last;
  while (t > word.first - 1) {
    int found = 0;
    for (int p = 1; p <= pattern_count && found == 0; p++) {
      const PatternEntry& pattern = run.patterns.rows[p];
      const int i = t - pattern.shape.length;
      // GCOVR_EXCL_BR_START: the two-byte shapes come first, and one of
      // them is found before a longer one could start before the word
      if (i < word.first - 1 || !shape_fits(run, pattern, i, t)) continue;
      // GCOVR_EXCL_BR_STOP
      if (!run.text.positions[i].reached) continue;
      if (to_word(Longint{pattern.cost} + Longint{total(run, i, cheapest)}) ==
          total(run, t, cheapest)) {
        found = p;
      }
    }
    if (found == 0) break;  // GCOVR_EXCL_BR_LINE: no total lacks its piece
    cut.starts[cut.count] = t - run.patterns.rows[found].shape.length + 1;
    cut.patterns[cut.count] = found;
    t = cut.starts[cut.count] - 1;
    cut.count++;
  }
  for (int a = 0, b = cut.count - 1; a < b; a++, b--) {
    const int start = cut.starts[a];
    cut.starts[a] = cut.starts[b];
    cut.starts[b] = start;
    const int pattern = cut.patterns[a];
    cut.patterns[a] = cut.patterns[b];
    cut.patterns[b] = pattern;
  }
}

// The page's room for a word in the sentence: 27 of its characters.
constexpr int word_room = 27;

// A cut in words: its pieces, or for a long one how many of each shape.
void add_cut_words(Words& words, const KavomiExplanation& e, const Cut& cut) {
  const PatternTable& patterns = e.run.patterns;
  if (cut.count <= 6) {
    for (int k = 0; k < cut.count; k++) {
      const PatternEntry& p = patterns.rows[cut.patterns[k]];
      if (k > 0) add(words, ", ");
      add_bytes(words, e.text_bytes + cut.starts[k], p.shape.length);
      add(words, " (");
      add_bytes(words, p.shape.text, p.shape.length);
      add(words, " ");
      add_signed(words, p.cost);
      add(words, ")");
    }
    return;
  }
  int of_shape[pattern_count + 1] = {};
  for (int k = 0; k < cut.count; k++) of_shape[cut.patterns[k]]++;
  int used[pattern_count];
  int shapes = 0;
  for (int p = 1; p <= pattern_count; p++) {
    if (of_shape[p] > 0) used[shapes++] = p;
  }
  add(words, "into ");
  add_number(words, cut.count);
  add(words, " pieces, ");
  add_and_list(words, shapes, [&](Words& w, int s) {
    const PatternEntry& p = patterns.rows[used[s]];
    add_number(w, of_shape[used[s]]);
    add(w, " of ");
    add_bytes(w, p.shape.text, p.shape.length);
    add(w, " ");
    add_signed(w, p.cost);
  });
}

bool same_cut(const Cut& a, const Cut& b) {
  if (a.count != b.count) return false;
  for (int k = 0; k < a.count; k++) {
    // GCOVR_EXCL_BR_START: pieces of the same bytes have the same shape
    if (a.starts[k] != b.starts[k] || a.patterns[k] != b.patterns[k]) {
      // GCOVR_EXCL_BR_STOP
      return false;
    }
  }
  return true;
}

void add_word_text(Words& words, const KavomiExplanation& e,
                   const TextWord& w) {
  add(words, "\"");
  add_cut(words, e.text_bytes + w.first, w.last - w.first + 1, word_room);
  add(words, "\"");
}

}  // namespace

void kavomi_explain(KavomiExplanation& e) {
  attach_read_log(e.run.input, e.log, e.fields, pattern_count);
  read_input(e.run);
  e.stage = ExplainStage::read;
  // The text is the last thing read, byte by byte up to its line's end.
  const int n = e.run.text.length;
  e.text_offset = reading_offset(e.run.input) - n;
  InputBytes bytes;
  open_input_bytes(bytes, "kavomi.sis");
  read_input_bytes(bytes, e.text_offset, n, e.text_bytes + 1, n);
  close_input_bytes(bytes);
  e.stage = ExplainStage::computing;
  compute(e.run);
  e.stage = ExplainStage::computed;
}

FaultPlace kavomi_fault(const KavomiExplanation& e, int code) {
  if (e.stage != ExplainStage::reading) return FaultPlace{};
  // A byte past the position table stops the run once it is read.
  if (code == error_outside_limits) return last_byte_place(e.log);
  return reading_fault(e.log, code);
}

bool kavomi_sentence(const KavomiExplanation& e, Words& words) {
  // compute() never stops, so a run past reading is computed.
  if (e.stage != ExplainStage::computed) return false;  // GCOVR_EXCL_BR_LINE
  const KavomiRun& run = e.run;
  const int n = run.text.length;
  int word_count = 0;
  int cut_count = 0;
  bool unreached = false;
  TextWord cannot{0, 0, -1};
  TextWord word;
  for (int k = 1; next_word(e, k, word);) {
    word_count++;
    cut_count += word.state == 1 ? 1 : 0;
    unreached = unreached || word.state == 2;
    // GCOVR_EXCL_BR_START: no byte after a word that cannot be cut is
    // reached, so no other word is one
    if (word.state == 0 && cannot.state == -1) cannot = word;
    // GCOVR_EXCL_BR_STOP
  }
  add(words, "kavomi read the costs ");
  add_and_list(words, pattern_count, [&run](Words& w, int p) {
    const PatternEntry& pattern = run.patterns.rows[p + 1];
    add_bytes(w, pattern.shape.text, pattern.shape.length);
    add(w, " ");
    add_signed(w, pattern.cost);
  });
  add(words, " and a text of ");
  add_plural(words, n, "byte");
  add(words, " holding ");
  add_plural(words, word_count, "word");
  add(words, ". ");
  if (cannot.state == 0) {
    add(words, "The word ");
    add_word_text(words, e, cannot);
    add(words, cannot.first == cannot.last ? " (byte " : " (bytes ");
    add_number(words, cannot.first);
    if (cannot.first != cannot.last) {
      add(words, " to ");
      add_number(words, cannot.last);
    }
    add(words,
        ") cannot be cut into pieces of the six shapes, so the text has no "
        "complete cover and kavomi.val holds ");
    add_number(words, run.result);
    add(words, unreached ? "; the words after it are never reached." : ".");
    return true;
  }
  const int said = cut_count < 4 ? cut_count : 4;
  int told = 0;
  Cut cheapest_cut;
  Cut dearest_cut;
  // GCOVR_EXCL_BR_START: said counts words that are there, and with no
  // word that cannot be cut every word is cut
  for (int k = 1; told < said && next_word(e, k, word);) {
    if (word.state != 1) continue;
    // GCOVR_EXCL_BR_STOP
    if (told > 0) add(words, "; ");
    trace_cut(run, word, true, cheapest_cut);
    trace_cut(run, word, false, dearest_cut);
    add_word_text(words, e, word);
    add(words, " is cut ");
    add_cut_words(words, e, cheapest_cut);
    if (same_cut(cheapest_cut, dearest_cut)) {
      add(words, " either way");
    } else {
      add(words, " at the least and ");
      add_cut_words(words, e, dearest_cut);
      add(words, " at the most");
    }
    told++;
  }
  if (said > 0) {
    if (cut_count > said) {
      add(words, "; and ");
      add_number(words, cut_count - said);
      add(words, " more words");
    }
    add(words, ". ");
  }
  const PositionEntry& end = run.text.positions[n];
  add(words, "At the end the cheapest total is ");
  // GCOVR_EXCL_BR_START: the end is reached when every word is cut
  add_number(words, end.reached ? end.min_cost : 0);
  add(words, " and the dearest ");
  add_number(words, end.reached ? end.max_cost : 0);
  // GCOVR_EXCL_BR_STOP
  add(words, ", so kavomi.val holds their difference, ");
  add_number(words, run.result);
  add(words, ".");
  return true;
}

// The lines of the file, from the record.
namespace {

Char class_letter(Char letter_class) {
  return letter_class == other_class ? '.' : letter_class;
}

void put_cut(TaskOutput& out, const Cut& cut, const char* keyword) {
  for (int k = 0; k < cut.count; k++) {
    begin_line(out, keyword);
    put(out, cut.starts[k]);
    put(out, cut.patterns[k]);
    end_line(out);
  }
}

}  // namespace

void kavomi_lines(TaskOutput& out, const KavomiExplanation& e) {
  const KavomiRun& run = e.run;
  for (int p = 1; p <= pattern_count; p++) {
    const PatternEntry& pattern = run.patterns.rows[p];
    begin_line(out, "cost");
    put(out, p);
    put_text(out, pattern.shape.text, pattern.shape.length);
    put(out, pattern.cost);
    end_line(out);
  }
  const int n = run.text.length;
  begin_line(out, "text");
  put(out, n);
  end_line(out);
  begin_line(out, "bytes");
  for (int k = 1; k <= n; k++) put(out, e.text_bytes[k]);
  end_line(out);
  begin_line(out, "classes");
  put(out, n);
  write_char(out, ' ');
  for (int k = 1; k <= n; k++) {
    write_char(out, class_letter(run.text.positions[k].letter_class));
  }
  end_line(out);
  for (int p = 1; p <= pattern_count; p++) {
    const FieldSpan& field = e.fields[p - 1];
    put_span(out, "cost", p, field.first.offset, field.length);
  }
  put_span(out, "text", 1, e.text_offset, n);
  // GCOVR_EXCL_BR_START: as in the sentence
  if (e.stage != ExplainStage::computed) return;
  // GCOVR_EXCL_BR_STOP
  for (int k = 0; k <= n; k++) {
    const PositionEntry& at = run.text.positions[k];
    begin_line(out, "position");
    put(out, k);
    put(out, at.reached ? 1 : 0);
    put(out, at.reached ? at.min_cost : 0);
    put(out, at.reached ? at.max_cost : 0);
    end_line(out);
  }
  TextWord word;
  Cut cheapest_cut;
  Cut dearest_cut;
  for (int k = 1; next_word(e, k, word);) {
    begin_line(out, "word");
    put(out, word.first);
    put(out, word.last);
    put(out, word.state);
    end_line(out);
    if (word.state == 1) {
      trace_cut(run, word, true, cheapest_cut);
      trace_cut(run, word, false, dearest_cut);
      put_cut(out, cheapest_cut, "cheapest");
      put_cut(out, dearest_cut, "dearest");
    }
  }
  int number = 1;
  for (int k = 1; next_word(e, k, word); number++) {
    put_span(out, "word", number, e.text_offset + word.first - 1,
             word.last - word.first + 1);
  }
  begin_line(out, "result");
  put(out, run.result);
  end_line(out);
}
