// Sets of words for tulsen_words: sorted lists that keep repeated words, and
// the three operations on them as single merge passes.
//
// A word occurring a times in the first set and b times in the second occurs
// max(a, b) times in the union, min(a, b) times in the intersection and
// a - b times (none when a <= b) in the difference.  Words compare as
// unsigned bytes, a word before every longer word that begins with it, so the
// empty word comes first.  No I/O.

#ifndef TULSEN_WORDS_WORD_SET_H_
#define TULSEN_WORDS_WORD_SET_H_

#include "taskio/types.h"

constexpr Integer max_elements = 50;      // element slots of a set
constexpr Byte max_element_length = 100;  // letters a word keeps

// One element: a word of letters, perhaps empty.  A longer word keeps its
// first max_element_length letters.
using ElementText = ShortString<max_element_length>;

struct WordSet {
  Integer count;  // elements in use, 0 to max_elements
  // elements[1] to elements[count] are in use; elements[0] is never used, so
  // that the elements are numbered from 1.
  ElementText elements[max_elements + 1];
};

// to := from, copying only the bytes in use.
void copy_element(ElementText& to, const ElementText& from);

// Puts elements 1 to count of `set` into ascending order, by selection sort:
// the first smallest word from position i on is exchanged into position i.
void sort_word_set(WordSet& set);

// Each empties `result` and fills it, in ascending order, from the sorted
// sets `first` and `second`, which are only read and must not be `result`.
// Only a union can outgrow the table, as a difference or an intersection
// holds at most the elements of `first`: merge_union returns false, having
// stored nothing beyond the table, when the union has more than
// max_elements elements.
bool merge_union(const WordSet& first, const WordSet& second, WordSet& result);
void merge_difference(const WordSet& first, const WordSet& second,
                      WordSet& result);
void merge_intersection(const WordSet& first, const WordSet& second,
                        WordSet& result);

#endif  // TULSEN_WORDS_WORD_SET_H_
