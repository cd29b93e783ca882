#include "gorlin/hit_counts.h"

bool within_table(Integer draws, Integer hits_from, Integer hits_to) {
  if (draws > max_draws) return false;   // rows past the last one
  if (hits_from > hits_to) return true;  // the range reads no entry
  return draws >= 0 && hits_from >= 0 && hits_to <= max_hits;
}

void build_hit_counts(HitCounts& counts, Integer draws, Integer outcomes) {
  counts.entry[0][0] = 1;
  counts.entry[0][1] = 0;
  // The factor is a 16-bit difference widened with its sign: -32768 to 32767.
  const Longint factor = integer_sub(outcomes, 1);
  for (Integer i = 1; i <= draws; i++) {
    Longint* row = counts.entry[i];
    const Longint* above = counts.entry[i - 1];
    row[0] = longint_mul(above[0], factor);
    // above[i] is 0 (column i of row i - 1 was its closing entry), so
    // row[i] comes out as 1.
    for (Integer j = 1; j <= i; j++) {
      row[j] = longint_add(longint_mul(above[j], factor), above[j - 1]);
    }
    row[i + 1] = 0;
  }
}

Longint sum_range(const HitCounts& counts, Integer draws, Integer hits_from,
                  Integer hits_to) {
  Longint sum = 0;
  for (Integer j = hits_from; j <= hits_to; j++) {
    sum = longint_add(sum, counts.entry[draws][j]);
  }
  return sum;
}

Longint sum_row(const HitCounts& counts, Integer draws) {
  Longint sum = 0;
  for (Integer j = 0; j <= draws; j++) {
    sum = longint_add(sum, counts.entry[draws][j]);
  }
  return sum;
}
