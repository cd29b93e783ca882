// gorlin's explain entry: gorlin's own steps on "gorlin.sis" (explain.h),
// and what they computed written to "gorlin.explain" (taskio/explain_file.h)
// for the page's Explain view, in place of "gorlin.val".  It stops where
// gorlin stops, with the same failure line and status.
//
// Once read:
//   input DRAWS OUTCOMES FROM TO   as read, in 16 bits
//   within_table 1|0               0: the run stops with 201
//   span input K OFFSET LENGTH     the field of value K of the input line,
//                                  1 DRAWS to 4 TO
// Once computed, those and:
//   factor F                       outcomes - 1, in 16 bits
//   row I H0 ... H10               rows 0 to draws of the table, whole
//   wrapped I W0 ... W10           1 where the entry is not the true count:
//                                  its sum or product passed 32 bits, here
//                                  or in an entry it was built from
//   range_sum N ADDS_WRAPPED PASSED   the numerator; 1 when it adds an entry
//   row_sum D ADDS_WRAPPED PASSED     that wrapped, 1 when its own sum
//                                     passed 32 bits
//   sentence TEXT                  the words under the picture
// A value outside the table stops the run at its field: more than 9 draws,
// or, for a range that is not empty, draws below 0, a range from below 0 or
// one to past 10.

#include "gorlin/explain.h"

#include "gorlin/hit_counts.h"
#include "taskio/explain_file.h"

namespace {

constexpr bool outside_longint(int64_t v) {
  return v < INT32_MIN || v > INT32_MAX;
}

// The true counts of a row never shrink in magnitude from the row above
// (the two terms of an entry have the same sign), so an entry is wrong
// exactly when its own step, formed in 64 bits from the entries above,
// leaves 32 bits, or when it is built from a wrong entry; a product by a
// factor of 0 is 0 whatever the entry.
void find_wrapped(GorlinExplanation& e) {
  const HitCounts& counts = e.run.hit_counts;
  const Longint factor = e.factor;
  for (Integer i = 1; i <= e.run.draws; i++) {
    const Longint* above = counts.entry[i - 1];
    const bool* above_wrapped = e.wrapped[i - 1];
    const bool factor_keeps = factor != 0;  // a product by 0 is exact
    e.wrapped[i][0] = outside_longint(int64_t{above[0]} * factor) ||
                      (factor_keeps && above_wrapped[0]);
    for (Integer j = 1; j <= i; j++) {
      const int64_t exact = int64_t{above[j]} * factor + above[j - 1];
      e.wrapped[i][j] = outside_longint(exact) ||
                        (factor_keeps && above_wrapped[j]) ||
                        above_wrapped[j - 1];
    }
  }
}

// Whether a sum adds a wrapped entry of row draws, and whether its own
// 32-bit additions wrapped.
struct SumFlags {
  bool adds_wrapped;
  bool passed;
};

}  // namespace

void gorlin_explain(GorlinExplanation& e) {
  attach_read_log(e.run.input, e.log, e.fields, 4);
  read_input(e.run);
  e.stage = ExplainStage::computing;
  compute(e.run);
  e.factor = integer_sub(e.run.outcomes, 1);
  find_wrapped(e);
  e.stage = ExplainStage::computed;
}

FaultPlace gorlin_fault(const GorlinExplanation& e, int code) {
  if (e.stage == ExplainStage::reading) return reading_fault(e.log, code);
  if (e.stage != ExplainStage::computing) return FaultPlace{};
  // compute() stops only where within_table fails: at the draws past the
  // last row, or, for a range that reads the table, at the first value
  // that leaves it.
  const GorlinRun& run = e.run;
  if (run.draws > max_draws || run.draws < 0) return field_place(e.fields[0]);
  if (run.hits_from < 0) return field_place(e.fields[2]);
  return field_place(e.fields[3]);
}

bool gorlin_sentence(const GorlinExplanation& e, Words& words) {
  if (e.stage != ExplainStage::computed) return false;
  const GorlinRun& run = e.run;
  const bool range = run.hits_from <= run.hits_to;
  if (run.draws < 0) {
    add(words, "gorlin read ");
    add_number(words, run.draws);
    add(words,
        " draws, below 0: it builds row 0 alone and both sums add nothing. ");
  } else {
    // The columns drawn: 0 to draws, and on to the range's end when it
    // goes further (those hold 0).
    const int last = range && run.hits_to > run.draws ? run.hits_to : run.draws;
    const Longint* row = run.hit_counts.entry[run.draws];
    const bool* wrapped = e.wrapped[run.draws];
    add(words, "Row ");
    add_number(words, run.draws);
    add(words, " of gorlin's table counts the sequences of ");
    add_number(words, run.draws);
    add(words, " draws among ");
    add_number(words, run.outcomes);
    add(words, " outcomes by how often the marked outcome shows: ");
    add_some_of(words, last + 1, 11, [row, wrapped](Words& w, int j) {
      add_signed(w, row[j]);
      add(w, " with ");
      add_number(w, j);
      add(w, j == 1 ? " hit" : " hits");
      if (wrapped[j]) add(w, " (wrapped)");
    });
    add(words, ". ");
    int wraps = 0;
    for (int j = 0; j <= last; j++) wraps += wrapped[j] ? 1 : 0;
    if (wraps > 0) {
      add_plural(words, wraps, "count");
      add(words, " passed 32 bits on the way and ");
      add(words, wraps == 1 ? "is" : "are");
      add(words, " kept wrapped, as gorlin keeps them. ");
    }
  }
  if (range) {
    add(words, "The numerator adds the counts of ");
    add_number(words, run.hits_from);
    add(words, " to ");
    add_number(words, run.hits_to);
    add(words, " hits, the shaded bars: ");
  } else {
    add(words, "The range ");
    add_number(words, run.hits_from);
    add(words, " to ");
    add_number(words, run.hits_to);
    add(words, " is empty, so the numerator is ");
  }
  add_signed(words, run.range_sum);
  add(words, ". The denominator adds ");
  add(words, run.draws < 0 ? "nothing" : "every count of the row");
  add(words, ": ");
  add_signed(words, run.row_sum);
  add(words, ". gorlin.val holds ");
  add_number(words, run.range_sum);
  add(words, "/");
  add_number(words, run.row_sum);
  add(words, ".");
  return true;
}

// The lines of the file, from the record.
namespace {

SumFlags sum_flags(const GorlinExplanation& e, Integer from, Integer to) {
  SumFlags flags{false, false};
  int64_t exact = 0;
  for (Integer j = from; j <= to; j++) {
    flags.adds_wrapped = flags.adds_wrapped || e.wrapped[e.run.draws][j];
    exact += e.run.hit_counts.entry[e.run.draws][j];
  }
  flags.passed = outside_longint(exact);
  return flags;
}

void put_sum(TaskOutput& out, const char* keyword, Longint sum,
             SumFlags flags) {
  begin_line(out, keyword);
  put(out, sum);
  put(out, flags.adds_wrapped ? 1 : 0);
  put(out, flags.passed ? 1 : 0);
  end_line(out);
}

}  // namespace

void gorlin_lines(TaskOutput& out, const GorlinExplanation& e) {
  const GorlinRun& run = e.run;
  begin_line(out, "input");
  put(out, run.draws);
  put(out, run.outcomes);
  put(out, run.hits_from);
  put(out, run.hits_to);
  end_line(out);
  begin_line(out, "within_table");
  put(out, within_table(run.draws, run.hits_from, run.hits_to) ? 1 : 0);
  end_line(out);
  for (int k = 0; k < 4; k++) {
    put_span(out, "input", k + 1, e.fields[k].first.offset, e.fields[k].length);
  }
  if (e.stage != ExplainStage::computed) return;
  begin_line(out, "factor");
  put(out, e.factor);
  end_line(out);
  // Row 0 stands even for a negative draws, which builds no other.
  const int last_row = run.draws > 0 ? run.draws : 0;
  for (int i = 0; i <= last_row; i++) {
    begin_line(out, "row");
    put(out, i);
    for (const Longint entry : run.hit_counts.entry[i]) put(out, entry);
    end_line(out);
    begin_line(out, "wrapped");
    put(out, i);
    for (const bool w : e.wrapped[i]) put(out, w ? 1 : 0);
    end_line(out);
  }
  // The sums read row draws, which is not in the table when draws < 0; its
  // sums add nothing then.
  if (run.draws >= 0) {
    put_sum(out, "range_sum", run.range_sum,
            sum_flags(e, run.hits_from, run.hits_to));
    put_sum(out, "row_sum", run.row_sum, sum_flags(e, 0, run.draws));
  } else {
    put_sum(out, "range_sum", run.range_sum, sum_flags(e, 1, 0));
    put_sum(out, "row_sum", run.row_sum, sum_flags(e, 1, 0));
  }
}
