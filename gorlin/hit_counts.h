// The draw counts of gorlin: how many sequences of i draws among `outcomes`
// results show one marked result exactly j times, C(i, j) * (outcomes - 1)^(i -
// j), and the sums of one row of them.
//
// The table is built row by row from the one above, with 32-bit products and
// sums that wrap, so large inputs give wrapped counts rather than a failure.
// No I/O here.

#ifndef GORLIN_HIT_COUNTS_H_
#define GORLIN_HIT_COUNTS_H_

#include "taskio/types.h"

constexpr Integer max_draws = 9;  // the last row of the table
constexpr Integer max_hits = 10;  // the last column: row 9 writes column 9 + 1

// Row i, column j: the sequences of i draws with j hits.  Column i + 1 of
// row i is written as 0; the columns above it are never written.
struct HitCounts {
  Longint entry[max_draws + 1][max_hits + 1];
};

// True when the run reads and writes only entries of the table: draws is at
// most max_draws and, unless the range is empty (hits_from > hits_to), draws
// is 0 or more and the range lies within columns 0 to max_hits.  A negative
// draws with an empty range reads nothing.
bool within_table(Integer draws, Integer hits_from, Integer hits_to);

// Builds row 0 and rows 1 to draws (none when draws < 1) for the factor
// outcomes - 1, taken in 16 bits (-32768 gives 32767).
// Preconditions: draws <= max_draws; the table started with every entry 0,
// as a global or a value-initialised table does.
void build_hit_counts(HitCounts& counts, Integer draws, Integer outcomes);

// The sum of columns hits_from to hits_to of row draws, wrapping at 32 bits;
// 0 when hits_from > hits_to.  Preconditions: within_table.
Longint sum_range(const HitCounts& counts, Integer draws, Integer hits_from,
                  Integer hits_to);

// The sum of columns 0 to draws of row draws, wrapping at 32 bits: outcomes
// to the power draws.  0 when draws < 0.  Preconditions: draws <= max_draws.
Longint sum_row(const HitCounts& counts, Integer draws);

#endif  // GORLIN_HIT_COUNTS_H_
