#include "kavomi/cover.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string consonant_letters = "bcdfghjklmnpqrstvwxyz";
const std::string vowel_letters = "aeiou";
const char* const shapes[6] = {"XY", "YX", "XXY", "XYY", "YXX", "YYX"};

bool is_letter(unsigned char c) { return c >= 'a' && c <= 'z'; }

char class_of(unsigned char c) {
  return vowel_letters.find(static_cast<char>(c)) != std::string::npos ? 'Y'
                                                                       : 'X';
}

// Every total of a cut of `word` (letters only) into pieces of the six
// shapes, found by trying every set of cut points between its letters.
// Preconditions: 1 <= word.size() <= 16.
std::set<int> word_totals(const std::string& word, const int (&costs)[6]) {
  const int m = static_cast<int>(word.size());
  std::set<int> totals;
  for (unsigned cuts = 0; cuts < 1u << (m - 1); cuts++) {
    int total = 0;
    bool fits = true;
    int start = 0;
    for (int end = 1; end <= m && fits; end++) {
      if (end < m && (cuts >> (end - 1) & 1) == 0) continue;
      std::string piece_classes;
      for (int k = start; k < end; k++) {
        piece_classes +=
            class_of(static_cast<unsigned char>(word[static_cast<size_t>(k)]));
      }
      int shape = 0;
      while (shape < 6 && piece_classes != shapes[shape]) shape++;
      if (shape == 6)
        fits = false;
      else
        total += costs[shape];
      start = end;
    }
    if (fits) totals.insert(total);
  }
  return totals;
}

// The largest minus the smallest total over every complete cover of the
// text, or -1 when it has none.  A complete cover picks one cut of each word,
// so the totals of the text are all sums of one total per word.
Longint brute_force_result(const std::string& text, const int (&costs)[6]) {
  std::set<int> totals = {0};
  size_t k = 0;
  while (k < text.size()) {
    if (!is_letter(static_cast<unsigned char>(text[k]))) {
      k++;
      continue;
    }
    std::string word;
    while (k < text.size() && is_letter(static_cast<unsigned char>(text[k]))) {
      word += text[k++];
    }
    std::set<int> sums;
    for (const int w : word_totals(word, costs)) {
      for (const int t : totals) sums.insert(t + w);
    }
    totals = sums;
    if (totals.empty()) return -1;
  }
  return *totals.rbegin() - *totals.begin();
}

Longint run_cover(const std::string& text, const int (&costs)[6]) {
  PatternTable patterns = pattern_shapes();
  for (int p = 1; p <= pattern_count; p++)
    store_cost(patterns, p, costs[p - 1]);
  static CoverText cover;
  cover.length = 0;
  for (const char c : text)
    EXPECT_TRUE(add_text_byte(cover, static_cast<Char>(c)));
  return cover_text(patterns, cover);
}

std::string shown(const std::string& text) {
  std::string s;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (is_letter(b)) {
      s += c;
    } else {
      s += '<';
      s += std::to_string(b);
      s += '>';
    }
  }
  return s;
}

// Random texts of words and other bytes, with small costs that keep every
// total below 65536 (at most 24 pieces of cost 20 at most): the pass gives
// the spread of the brute-force totals.
TEST(Cover, EqualsTheBruteForceSpread) {
  std::vector<unsigned char> others;
  for (int b = 0; b < 256; b++) {
    if (!is_letter(static_cast<unsigned char>(b))) {
      others.push_back(static_cast<unsigned char>(b));
    }
  }
  std::mt19937 random(20261222);
  auto below = [&random](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  auto pick = [&below](const auto& bytes) {
    return static_cast<char>(
        bytes[static_cast<size_t>(below(static_cast<int>(bytes.size())))]);
  };
  int uncovered = 0, no_spread = 0, spread = 0;
  for (int round = 0; round < 3000; round++) {
    int costs[6];
    for (int& c : costs) c = below(21);
    // Up to 4 words of 1 to 12 letters, with 1 or 2 other bytes between
    // them and maybe before and after.
    std::string text;
    const int words = below(5);
    for (int w = 0; w < words; w++) {
      for (int s = w == 0 ? below(2) : 1 + below(2); s > 0; s--) {
        text += pick(others);
      }
      // Half the words are strung from pieces of the shapes, so they have
      // at least one cover; the others are any letters.
      std::string classes;
      if (below(2) == 0) {
        for (int pieces = 1 + below(4); pieces > 0; pieces--) {
          classes += shapes[below(6)];
        }
      } else {
        for (int length = 1 + below(12); length > 0; length--) {
          classes += below(2) == 0 ? 'X' : 'Y';
        }
      }
      for (const char c : classes) {
        text += pick(c == 'X' ? consonant_letters : vowel_letters);
      }
    }
    if (below(2) == 0) text += pick(others);

    const Longint expected = brute_force_result(text, costs);
    const Longint got = run_cover(text, costs);
    ASSERT_EQ(got, expected) << "text " << shown(text) << " costs " << costs[0]
                             << ' ' << costs[1] << ' ' << costs[2] << ' '
                             << costs[3] << ' ' << costs[4] << ' ' << costs[5];
    if (expected < 0)
      uncovered++;
    else if (expected == 0)
      no_spread++;
    else
      spread++;
  }
  // The texts must reach all three kinds of result to show anything.
  EXPECT_GT(uncovered, 0);
  EXPECT_GT(no_spread, 0);
  EXPECT_GT(spread, 0);
}

}  // namespace
