/*
 * Checks sorting on worked and random lists, and merging on random multisets and at the table's
 * capacity. Lists of std::string go through word_set into the table numbered from 1, the function
 * under test runs on it, and words_of turns the outcome back for comparison. Expected values come
 * from std::sort and from occurrence maps, not from the merge code, and the merges are given
 * operands in ascending order, as they require.
 */
#include "tulsen/words/word_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

ElementText element(const std::string& w) {
  ElementText e{};
  for (const char ch : w) append_char(e, static_cast<Char>(ch));
  return e;
}

// Takes at most max_elements words. They fill the slots from 1 up in the order given, so a list
// that is not ascending needs sort_word_set before a merge.
WordSet word_set(const Words& words) {
  WordSet set{};
  for (const std::string& w : words) {
    set.count = static_cast<Integer>(set.count + 1);
    set.elements[set.count] = element(w);
  }
  return set;
}

Words words_of(const WordSet& set) {
  Words words;
  for (int i = 1; i <= set.count; i++) {
    const ElementText& e = set.elements[i];
    // Built from pointer and length, so the text needs no terminator and an empty word gives an
    // empty string.
    words.emplace_back(reinterpret_cast<const char*>(e.text), e.length);
  }
  return words;
}

std::map<std::string, int> occurrences(const Words& words) {
  std::map<std::string, int> counts;
  for (const std::string& w : words) counts[w]++;
  return counts;
}

TEST(WordSet, SortWorkedExample) {
  WordSet set = word_set({"cow", "ant", "bee", "ant"});
  sort_word_set(set);
  EXPECT_EQ(words_of(set), (Words{"ant", "ant", "bee", "cow"}));
}

TEST(WordSet, SortOrdersPrefixesAndTheEmptyWordFirst) {
  WordSet set = word_set({"b", "abc", "", "ab", "a", "", "ba"});
  sort_word_set(set);
  EXPECT_EQ(words_of(set), (Words{"", "", "a", "ab", "abc", "b", "ba"}));
  WordSet empty{};
  sort_word_set(empty);
  EXPECT_EQ(empty.count, 0);
}

// Random lists of words that share prefixes, of up to 50 words, against
// std::sort (std::string compares its bytes as unsigned values).
TEST(WordSet, SortMatchesStdSort) {
  std::mt19937 random(4401);
  for (int round = 0; round < 500; round++) {
    // Both bounds are inclusive, so empty lists and completely full tables can be drawn.
    Words words(std::uniform_int_distribution<size_t>(0, max_elements)(random));
    for (std::string& w : words) {
      w.assign(std::uniform_int_distribution<size_t>(0, 4)(random), 'a');
      for (char& ch : w) ch = "abc"[random() % 3];
    }
    WordSet set = word_set(words);
    sort_word_set(set);
    std::sort(words.begin(), words.end());
    ASSERT_EQ(words_of(set), words) << "round " << round;
  }
}

// Random multisets over a small pool, so that words repeat in both operands:
// every word of the result occurs max(a, b), a - b or min(a, b) times, counted
// independently, and the result is in ascending order.
TEST(WordSet, MergesCountOccurrences) {
  static const char* const pool[] = {"",  "a",  "ab",  "abc",
                                     "b", "ba", "bab", "z"};
  std::mt19937 random(20261222);
  auto draw = [&random] {
    // With at most 25 words in each operand a union has at most 50, so merge_union must succeed in
    // every round.
    Words words(std::uniform_int_distribution<size_t>(0, 25)(random));
    for (std::string& w : words) w = pool[random() % std::size(pool)];
    return words;
  };
  for (int round = 0; round < 2000; round++) {
    const Words first_words = draw();
    const Words second_words = draw();
    WordSet first = word_set(first_words);
    WordSet second = word_set(second_words);
    sort_word_set(first);
    sort_word_set(second);
    std::map<std::string, int> a = occurrences(first_words);
    std::map<std::string, int> b = occurrences(second_words);

    std::map<std::string, int> union_counts, difference_counts,
        intersection_counts;
    for (const char* w : pool) {
      // Only positive counts are stored, because the maps are compared whole and occurrences has
      // no entry for an absent word. With a word three times in the first list and once in the
      // second, the counts are 3, 2 and 1.
      if (std::max(a[w], b[w]) > 0) union_counts[w] = std::max(a[w], b[w]);
      if (a[w] > b[w]) difference_counts[w] = a[w] - b[w];
      if (std::min(a[w], b[w]) > 0)
        intersection_counts[w] = std::min(a[w], b[w]);
    }

    // Shared by the three merges in turn, so each must discard what the one before it left.
    WordSet result{};
    const struct {
      const char* name;
      // merge_union returns bool and does not convert to this pointer type, so a lambda wraps it
      // and checks the returned value.
      void (*merge)(const WordSet&, const WordSet&, WordSet&);
      const std::map<std::string, int>& expected;
    } merges[] = {
        {"union",
         [](const WordSet& a, const WordSet& b, WordSet& r) {
           EXPECT_TRUE(merge_union(a, b, r));
         },
         union_counts},
        {"difference", merge_difference, difference_counts},
        {"intersection", merge_intersection, intersection_counts},
    };
    for (const auto& m : merges) {
      m.merge(first, second, result);
      const Words got = words_of(result);
      ASSERT_TRUE(std::is_sorted(got.begin(), got.end()))
          << m.name << " round " << round;
      ASSERT_EQ(occurrences(got), m.expected) << m.name << " round " << round;
    }
  }
}

// Both lists are built in ascending order, a, b, c and aa, bb, cc, so no sort is needed. The merge
// alternates a, aa, b, bb up to yy, the fiftieth word, and z is then refused by the loop that
// drains `first`.
TEST(WordSet, UnionBeyondTheTableIsRefused) {
  Words first_words, second_words;
  for (int i = 0; i < 26; i++) {
    first_words.push_back(std::string(1, static_cast<char>('a' + i)));
    second_words.push_back(std::string(2, static_cast<char>('a' + i)));
  }
  second_words.pop_back();  // 26 + 25 different words: one too many
  WordSet first = word_set(first_words);
  WordSet second = word_set(second_words);
  static WordSet result;
  EXPECT_FALSE(merge_union(first, second, result));
  EXPECT_EQ(result.count, max_elements);  // nothing stored beyond the table
  second_words.pop_back();                // 50 fit exactly
  second = word_set(second_words);
  // `result` is still full from the refused union; this call can succeed because merge_union sets
  // the count to 0 before it appends.
  EXPECT_TRUE(merge_union(first, second, result));
  EXPECT_EQ(result.count, max_elements);
  EXPECT_EQ(words_of(result).back(), "z");
}

}  // namespace
