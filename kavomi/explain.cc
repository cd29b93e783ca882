// kavomi's explain entry: kavomi's own steps on "kavomi.sis", and what they
// computed written to "kavomi.explain" (taskio/explain_file.h) for the
// page's Explain view, in place of "kavomi.val".  It stops where kavomi
// stops, with the same failure line and status.
//
// Once read:
//   cost P SHAPE_LENGTH SHAPE COST   the six patterns, costs as stored
//   text N                           the text's length, 0 to 1000
//   bytes B1 ... BN                  its bytes
//   classes N CLASSES                X consonant, Y vowel, . neither
// Once computed, those and:
//   position K REACHED MIN MAX       positions 0 to N after the pass
//   word FIRST LAST STATE            each run of letters, bytes FIRST to
//                                    LAST: STATE 1 cut, 0 cannot be cut
//                                    (the reason for -1), 2 never reached
//                                    (it follows a word that cannot be cut)
//   cheapest FIRST P                 the pieces of a cheapest cut of each
//   dearest FIRST P                  cut word, from byte FIRST by pattern P
//   result R                         the line of kavomi.val
//
// A cut is traced back from the word's end through the totals the pass
// stored: a piece by pattern P from position I to T belongs to it when
// position I is reached and the cost of P plus the total of I, kept in 16
// bits, is the total of T.  Every stored total came from such a piece, so
// the trace never fails and gives a cut whose cost, modulo 65536, is the
// stored total.

#include "kavomi/cover.h"
#include "kavomi/job.h"
#include "taskio/explain_file.h"

namespace {

KavomiJob job;  // zero, as every table is when the program starts
TaskOutput explanation;

// The text's bytes, which the position table keeps as classes only, read
// through a file of their own.
TaskInput text_input;
Char text_bytes[max_text_length + 1];

// The classes as the explanation writes them, and the pieces of one cut,
// its first bytes and patterns, as the trace finds them from the end: a
// piece holds 2 bytes at least.
Char class_letters[max_text_length];
constexpr int max_pieces = max_text_length / 2;
int piece_starts[max_pieces];
int piece_patterns[max_pieces];

// Reads the text's bytes again, as read_input read them: the six cost
// fields, the rest of their line, then the first job.text.length bytes of
// the next.
void read_text_bytes() {
  open_input(text_input, "kavomi.sis");
  for (int p = 1; p <= pattern_count; p++) read_int(text_input);
  skip_line(text_input);
  for (int k = 1; k <= job.text.length; k++) {
    text_bytes[k] = read_char(text_input);
  }
  close_input(text_input);
}

Char class_letter(Char letter_class) {
  return letter_class == other_class ? '.' : letter_class;
}

void put_read() {
  for (int p = 1; p <= pattern_count; p++) {
    const PatternEntry& pattern = job.patterns.rows[p];
    begin_line(explanation, "cost");
    put(explanation, p);
    put_text(explanation, pattern.shape.text, pattern.shape.length);
    put(explanation, pattern.cost);
    end_line(explanation);
  }
  const int n = job.text.length;
  begin_line(explanation, "text");
  put(explanation, n);
  end_line(explanation);
  begin_line(explanation, "bytes");
  for (int k = 1; k <= n; k++) put(explanation, text_bytes[k]);
  end_line(explanation);
  for (int k = 1; k <= n; k++) {
    class_letters[k - 1] = class_letter(job.text.positions[k].letter_class);
  }
  begin_line(explanation, "classes");
  put_text(explanation, class_letters, n);
  end_line(explanation);
}

// True when the pattern's shape matches the classes of bytes i + 1 to t.
bool shape_fits(const PatternEntry& pattern, int i, int t) {
  if (t - i != pattern.shape.length) return false;
  for (int j = 0; j < pattern.shape.length; j++) {
    if (job.text.positions[i + 1 + j].letter_class != pattern.shape.text[j]) {
      return false;
    }
  }
  return true;
}

// The total of position k that a cut follows: the smallest or the largest.
Word total(int k, bool cheapest) {
  const PositionEntry& at = job.text.positions[k];
  return cheapest ? at.min_cost : at.max_cost;
}

// Writes the pieces of a cheapest or dearest cut of the word of bytes
// first to last, in text order.  Preconditions: position last is reached.
void put_cut(int first, int last, bool cheapest) {
  int pieces = 0;
  int t = last;
  while (t > first - 1) {
    int found = 0;
    for (int p = 1; p <= pattern_count && found == 0; p++) {
      const PatternEntry& pattern = job.patterns.rows[p];
      const int i = t - pattern.shape.length;
      if (i < first - 1 || !shape_fits(pattern, i, t)) continue;
      if (!job.text.positions[i].reached) continue;
      if (to_word(Longint{pattern.cost} + Longint{total(i, cheapest)}) ==
          total(t, cheapest)) {
        found = p;
      }
    }
    if (found == 0) return;  // no stored total lacks its piece
    piece_starts[pieces] = t - job.patterns.rows[found].shape.length + 1;
    piece_patterns[pieces] = found;
    t = piece_starts[pieces] - 1;
    pieces++;
  }
  for (int k = pieces - 1; k >= 0; k--) {
    begin_line(explanation, cheapest ? "cheapest" : "dearest");
    put(explanation, piece_starts[k]);
    put(explanation, piece_patterns[k]);
    end_line(explanation);
  }
}

// Writes a word line for each run of letters, and the cuts of those cut.
void put_words() {
  const int n = job.text.length;
  const PositionEntry* positions = job.text.positions;
  int k = 1;
  while (k <= n) {
    if (positions[k].letter_class == other_class) {
      k++;
      continue;
    }
    const int first = k;
    while (k <= n && positions[k].letter_class != other_class) k++;
    const int last = k - 1;
    const int state = !positions[first - 1].reached ? 2
                      : positions[last].reached     ? 1
                                                    : 0;
    begin_line(explanation, "word");
    put(explanation, first);
    put(explanation, last);
    put(explanation, state);
    end_line(explanation);
    if (state == 1) {
      put_cut(first, last, true);
      put_cut(first, last, false);
    }
  }
}

}  // namespace

int main() {
  read_input(job);
  read_text_bytes();
  open_explanation(explanation, "kavomi.explain", "kavomi");
  put_read();
  close_explanation(explanation, "read");

  compute(job);
  open_explanation(explanation, "kavomi.explain", "kavomi");
  put_read();
  for (int k = 0; k <= job.text.length; k++) {
    const PositionEntry& at = job.text.positions[k];
    begin_line(explanation, "position");
    put(explanation, k);
    put(explanation, at.reached ? 1 : 0);
    put(explanation, at.reached ? at.min_cost : 0);
    put(explanation, at.reached ? at.max_cost : 0);
    end_line(explanation);
  }
  put_words();
  begin_line(explanation, "result");
  put(explanation, job.result);
  end_line(explanation);
  close_explanation(explanation, "computed");
  return 0;
}
