/*
 * Sorts word lists and merges two sorted ones by walking each with its own index and comparing the
 * two front words. The merges rely on sorted operands: only then does a smaller front word have no
 * partner further on in the other set. Words are appended in the order they are met, so a result
 * comes out sorted and needs no sort of its own.
 */
#include "tulsen/words/word_set.h"

#include <cstring>

namespace {

// Appends w to `result`.  Preconditions: result.count < max_elements.
void append(WordSet& result, const ElementText& w) {
  result.count = static_cast<Integer>(result.count + 1);
  copy_element(result.elements[result.count], w);
}

// Appends w to a union.  Returns false, storing nothing, when `result` is
// full.
bool append_fits(WordSet& result, const ElementText& w) {
  if (result.count == max_elements) return false;
  append(result, w);
  return true;
}

}  // namespace

void copy_element(ElementText& to, const ElementText& from) {
  to.length = from.length;
  std::memcpy(to.text, from.text, from.length);
}

void sort_word_set(WordSet& set) {
  const int n = set.count;
  for (int i = 1; i <= n; i++) {
    int m = i;
    const ElementText* smallest = &set.elements[i];
    for (int j = i + 1; j <= n; j++) {
      // Strict, so m stays at the first of equal smallest words.
      if (compare_strings(*smallest, set.elements[j]) > 0) {
        m = j;
        smallest = &set.elements[j];
      }
    }
    // When position i already holds the smallest word, m is still i and the exchange is skipped,
    // which also keeps memcpy from copying an element onto itself.
    if (m > i) {
      ElementText temporary;
      copy_element(temporary, set.elements[i]);
      copy_element(set.elements[i], set.elements[m]);
      copy_element(set.elements[m], temporary);
    }
  }
}

bool merge_union(const WordSet& first, const WordSet& second, WordSet& result) {
  result.count = 0;
  int i = 1;
  int j = 1;
  while (i <= first.count && j <= second.count) {
    const int order = compare_strings(first.elements[i], second.elements[j]);
    // Of two equal words, the one of `first` stands for both.
    const ElementText& w = order <= 0 ? first.elements[i] : second.elements[j];
    if (!append_fits(result, w)) return false;
    // A tie moves both indexes, so equal words pair off one to one: a,a,b united with a,c gives
    // a,a,b,c, the second a coming from `first` alone.
    if (order <= 0) i++;
    if (order >= 0) j++;
  }
  for (; i <= first.count; i++) {
    if (!append_fits(result, first.elements[i])) return false;
  }
  for (; j <= second.count; j++) {
    if (!append_fits(result, second.elements[j])) return false;
  }
  return true;
}

void merge_difference(const WordSet& first, const WordSet& second,
                      WordSet& result) {
  result.count = 0;
  int i = 1;
  int j = 1;
  while (i <= first.count && j <= second.count) {
    const int order = compare_strings(first.elements[i], second.elements[j]);
    if (order < 0) {
      append(result, first.elements[i++]);
    } else if (order > 0) {
      j++;
    } else {
      // One copy in `second` cancels one copy in `first`: a,a,a minus a leaves a,a.
      i++;
      j++;
    }
  }
  // What remains of `second` removes nothing.
  while (i <= first.count) append(result, first.elements[i++]);
}

void merge_intersection(const WordSet& first, const WordSet& second,
                        WordSet& result) {
  result.count = 0;
  int i = 1;
  int j = 1;
  // Words left over in either set when this loop ends have no partner, so no further loop follows.
  while (i <= first.count && j <= second.count) {
    const int order = compare_strings(first.elements[i], second.elements[j]);
    if (order < 0) {
      i++;
    } else if (order > 0) {
      j++;
    } else {
      append(result, first.elements[i++]);
      j++;
    }
  }
}
