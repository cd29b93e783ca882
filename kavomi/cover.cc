#include "kavomi/cover.h"

namespace {

struct ClassTable {
  Char of[256];
};

// The class of every byte, tested against consonants first, then vowels,
// once at compile time: reading the text costs one look-up a byte.
constexpr ClassTable make_class_table() {
  ClassTable table{};
  for (int b = 0; b < 256; b++) {
    const auto c = static_cast<Char>(b);
    table.of[b] = in_set(consonants, c) ? consonant_class
                  : in_set(vowels, c)   ? vowel_class
                                        : other_class;
  }
  return table;
}

constexpr ClassTable byte_classes = make_class_table();

// Adds `pattern` as a piece from position i, when it fits before n and the
// classes of bytes i + 1 to i + length match its shape.  Preconditions: i < n.
inline void try_pattern(const PatternEntry& pattern, PositionEntry* positions,
                        int i, int n) {
  // Byte i + 1 exists, and half the shapes fail on it: test it first.
  if (positions[i + 1].letter_class != pattern.shape.text[0]) return;
  const int length = pattern.shape.length;
  if (i + length > n) return;
  for (int j = 1; j < length; j++) {
    if (positions[i + 1 + j].letter_class != pattern.shape.text[j]) return;
  }
  const PositionEntry& from = positions[i];
  PositionEntry& to = positions[i + length];
  // An Integer cost plus a Word total: -32768 to 98302, exact in 32 bits.
  // The comparisons are made in 32 bits too, so a total that a negative
  // cost drove below 0 (stored as 65536 plus it) weighs as a large one.
  const Longint low = Longint{pattern.cost} + Longint{from.min_cost};
  const Longint high = Longint{pattern.cost} + Longint{from.max_cost};
  if (to.reached) {
    if (Longint{to.min_cost} > low) to.min_cost = to_word(low);
    if (Longint{to.max_cost} < high) to.max_cost = to_word(high);
  } else {
    to.reached = true;
    to.min_cost = to_word(low);
    to.max_cost = to_word(high);
  }
}

}  // namespace

Char classify_byte(Char c) { return byte_classes.of[c]; }

void store_cost(PatternTable& patterns, int p, Longint value) {
  patterns.rows[p].cost = to_integer(value);
}

bool add_text_byte(CoverText& text, Char c) {
  if (text.length == max_text_length) return false;
  text.length = static_cast<Integer>(text.length + 1);
  text.positions[text.length].letter_class = classify_byte(c);
  text.positions[text.length].reached = false;
  return true;
}

Longint cover_text(const PatternTable& patterns, CoverText& text) {
  PositionEntry* const positions = text.positions;
  const int n = int{text.length};
  positions[0].reached = true;
  positions[0].min_cost = 0;
  positions[0].max_cost = 0;
  for (int i = 0; i < n; i++) {
    const PositionEntry& from = positions[i];
    if (!from.reached) continue;
    PositionEntry& next = positions[i + 1];
    if (next.letter_class == other_class) {
      // No piece ends at a byte that is no letter: position i is the only
      // way to reach i + 1, so its totals pass on unchanged.
      next.reached = true;
      next.min_cost = from.min_cost;
      next.max_cost = from.max_cost;
      continue;
    }
    for (int p = 1; p <= pattern_count; p++) {
      try_pattern(patterns.rows[p], positions, i, n);
    }
  }
  const PositionEntry& end = positions[n];
  if (!end.reached) return -1;
  // Word minus Word wraps modulo 65536: 0 to 65535.
  return Longint{to_word(Longint{end.max_cost} - Longint{end.min_cost})};
}
