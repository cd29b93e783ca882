// gorlin's explain entry: gorlin's own steps on "gorlin.sis", and what they
// computed written to "gorlin.explain" (taskio/explain_file.h) for the
// page's Explain view, in place of "gorlin.val".  It stops where gorlin
// stops, with the same failure line and status.
//
// Once read:
//   input DRAWS OUTCOMES FROM TO   as read, in 16 bits
//   within_table 1|0               0: the run stops with 201
// Once computed, those and:
//   factor F                       outcomes - 1, in 16 bits
//   row I H0 ... H10               rows 0 to draws of the table, whole
//   wrapped I W0 ... W10           1 where the entry is not the true count:
//                                  its sum or product passed 32 bits, here
//                                  or in an entry it was built from
//   range_sum N ADDS_WRAPPED PASSED   the numerator; 1 when it adds an entry
//   row_sum D ADDS_WRAPPED PASSED     that wrapped, 1 when its own sum
//                                     passed 32 bits

#include "gorlin/hit_counts.h"
#include "gorlin/job.h"
#include "taskio/explain_file.h"

namespace {

GorlinJob job;  // zero, as every table is when the program starts
TaskOutput explanation;

// Which entries of the table differ from the true count.  The true counts
// of a row never shrink in magnitude from the row above (the two terms of
// an entry have the same sign), so an entry is wrong exactly when its own
// step, formed in 64 bits from the entries above, leaves 32 bits, or when
// it is built from a wrong entry; a product by a factor of 0 is 0 whatever
// the entry.
bool wrapped[max_draws + 1][max_hits + 1];

constexpr bool outside_longint(int64_t v) {
  return v < INT32_MIN || v > INT32_MAX;
}

void find_wrapped(const HitCounts& counts, Integer draws, Longint factor) {
  for (Integer i = 1; i <= draws; i++) {
    const Longint* above = counts.entry[i - 1];
    const bool* above_wrapped = wrapped[i - 1];
    const bool factor_keeps = factor != 0;  // a product by 0 is exact
    wrapped[i][0] = outside_longint(int64_t{above[0]} * factor) ||
                    (factor_keeps && above_wrapped[0]);
    for (Integer j = 1; j <= i; j++) {
      const int64_t exact = int64_t{above[j]} * factor + above[j - 1];
      wrapped[i][j] = outside_longint(exact) ||
                      (factor_keeps && above_wrapped[j]) ||
                      above_wrapped[j - 1];
    }
  }
}

// A sum line: the sum, whether it adds a wrapped entry of row draws, and
// whether its own 32-bit additions wrapped.
void put_sum(const char* keyword, Longint sum, Integer from, Integer to) {
  bool adds_wrapped = false;
  int64_t exact = 0;
  for (Integer j = from; j <= to; j++) {
    adds_wrapped = adds_wrapped || wrapped[job.draws][j];
    exact += job.hit_counts.entry[job.draws][j];
  }
  begin_line(explanation, keyword);
  put(explanation, sum);
  put(explanation, adds_wrapped ? 1 : 0);
  put(explanation, outside_longint(exact) ? 1 : 0);
  end_line(explanation);
}

void put_read() {
  begin_line(explanation, "input");
  put(explanation, job.draws);
  put(explanation, job.outcomes);
  put(explanation, job.hits_from);
  put(explanation, job.hits_to);
  end_line(explanation);
  begin_line(explanation, "within_table");
  put(explanation, within_table(job.draws, job.hits_from, job.hits_to) ? 1 : 0);
  end_line(explanation);
}

}  // namespace

int main() {
  read_input(job);
  open_explanation(explanation, "gorlin.explain", "gorlin");
  put_read();
  close_explanation(explanation, "read");

  compute(job);
  // The factor as build_hit_counts takes it.
  const Longint factor = integer_sub(job.outcomes, 1);
  find_wrapped(job.hit_counts, job.draws, factor);

  open_explanation(explanation, "gorlin.explain", "gorlin");
  put_read();
  begin_line(explanation, "factor");
  put(explanation, factor);
  end_line(explanation);
  // Row 0 stands even for a negative draws, which builds no other.
  const int last_row = job.draws > 0 ? job.draws : 0;
  for (int i = 0; i <= last_row; i++) {
    begin_line(explanation, "row");
    put(explanation, i);
    for (const Longint entry : job.hit_counts.entry[i]) put(explanation, entry);
    end_line(explanation);
    begin_line(explanation, "wrapped");
    put(explanation, i);
    for (const bool w : wrapped[i]) put(explanation, w ? 1 : 0);
    end_line(explanation);
  }
  // The sums read row draws, which is not in the table when draws < 0; its
  // sums add nothing then.
  if (job.draws >= 0) {
    put_sum("range_sum", job.range_sum, job.hits_from, job.hits_to);
    put_sum("row_sum", job.row_sum, 0, job.draws);
  } else {
    put_sum("range_sum", job.range_sum, 1, 0);
    put_sum("row_sum", job.row_sum, 1, 0);
  }
  close_explanation(explanation, "computed");
  return 0;
}
