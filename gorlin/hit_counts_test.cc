#include "gorlin/hit_counts.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Arithmetic modulo 2^32, in 64 bits so that no product of two residues is
// lost: the exact integer counts reduced to 32 bits.
constexpr uint64_t modulus_mask = 0xFFFFFFFF;

uint64_t residue(int64_t v) { return static_cast<uint64_t>(v) & modulus_mask; }

uint64_t power(uint64_t base, int exponent) {
  uint64_t p = 1;
  for (int k = 0; k < exponent; k++) p = (p * base) & modulus_mask;
  return p;
}

// C(n, j) from factorials, which for n <= 9 stay below 2^19.
uint64_t binomial(int n, int j) {
  uint64_t f[max_draws + 1] = {1};
  for (int k = 1; k <= max_draws; k++)
    f[k] = f[k - 1] * static_cast<uint64_t>(k);
  return f[n] / (f[j] * f[n - j]);
}

Longint as_longint(uint64_t r) {
  return static_cast<Longint>(static_cast<uint32_t>(r));
}

// The factor outcomes - 1 as a 16-bit value: below -32768 it wraps to 32767.
int64_t factor_of(int outcomes) {
  const int f = outcomes - 1;
  return f < -32768 ? f + 65536 : f;
}

// The sequences of n draws with from to `to` hits: the sum of
// C(n, j) * factor^(n - j) over j, every j above n adding nothing.
Longint expected_sum(int n, int64_t factor, int from, int to) {
  uint64_t sum = 0;
  for (int j = from; j <= to && j <= n; j++) {
    sum = (sum + binomial(n, j) * power(residue(factor), n - j)) & modulus_mask;
  }
  return as_longint(sum);
}

TEST(HitCounts, WorkedExample) {
  HitCounts counts{};
  build_hit_counts(counts, 3, 6);
  const Longint row3[max_hits + 1] = {125, 75, 15, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int j = 0; j <= max_hits; j++)
    EXPECT_EQ(counts.entry[3][j], row3[j]) << j;
  EXPECT_EQ(sum_range(counts, 3, 0, 1), 200);
  EXPECT_EQ(sum_row(counts, 3), 216);
}

// Every row the table holds, every range within its columns (empty ones
// too) and outcomes from the small to the 16-bit extremes, among them ones
// whose counts pass 2^31 and wrap: the row built by the recurrence equals
// the closed form, and its whole sum is (factor + 1)^draws.
TEST(HitCounts, SumsEqualTheClosedForm) {
  static const int outcomes_list[] = {
      -32768, -32767, -30000, -1000, -7,  -2,  -1,  0,    1,    2,     3,
      6,      10,     11,     12,    100, 255, 256, 1000, 4097, 32766, 32767};
  for (const int outcomes : outcomes_list) {
    const int64_t factor = factor_of(outcomes);
    for (Integer draws = 0; draws <= max_draws; draws++) {
      HitCounts counts{};
      build_hit_counts(counts, draws, static_cast<Integer>(outcomes));
      const Longint whole = sum_row(counts, draws);
      ASSERT_EQ(whole, expected_sum(draws, factor, 0, draws))
          << "outcomes " << outcomes << ", draws " << draws;
      ASSERT_EQ(whole, as_longint(power(residue(factor + 1), draws)))
          << "outcomes " << outcomes << ", draws " << draws;
      for (Integer from = 0; from <= max_hits; from++) {
        for (Integer to = 0; to <= max_hits; to++) {
          ASSERT_EQ(sum_range(counts, draws, from, to),
                    expected_sum(draws, factor, from, to))
              << "outcomes " << outcomes << ", draws " << draws << ", range "
              << from << " to " << to;
        }
      }
    }
  }
}

}  // namespace
