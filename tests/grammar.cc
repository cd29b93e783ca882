/*
 * Makes random pieces of input text, drawing on a generator that the caller owns and passes in, so
 * a run repeats with the same seed, the same order of calls and the same standard library. The
 * tables are picked from evenly through roll, and an entry written several times comes up that
 * much more often.
 */
#include "tests/grammar.h"

#include <stdint.h>

#include <iterator>

// n is the divisor and must not be 0.
unsigned roll(std::mt19937& random, unsigned n) {
  return static_cast<unsigned>(random() % n);
}

std::string number(std::mt19937& random, int small_from, int small_to) {
  static const char* const edges[] = {
      "0",         "1",         "-1",         "+7",          "-0",
      "32767",     "32768",     "-32768",     "-32769",      "65535",
      "65536",     "70000",     "2147483647", "-2147483647", "$FFFF",
      "$7fffffff", "$FFFFFFFF", "-$10",       "0000000012",  "268435455",
      "$1f",       "$8000",     "40000",      "-40000",      "$10000"};
  static const char* const no_numbers[] = {
      "12x",  "$",          "-",           "+",          "1e3",
      "0x10", "2147483648", "-2147483648", "$100000000", "268435456"};
  // One draw sets the shares: 0 to 64 gives a small number, 65 to 91 an edge, 92 to 96 any signed
  // 32-bit value and 97 to 99 a token from no_numbers.
  const unsigned pick = roll(random, 100);
  if (pick < 65) {
    // small_from must not be above small_to, or the behaviour is undefined.
    std::uniform_int_distribution<int> small(small_from, small_to);
    return std::to_string(small(random));
  }
  if (pick < 92) {
    return edges[roll(random, static_cast<unsigned>(std::size(edges)))];
  }
  if (pick < 97) return std::to_string(static_cast<int32_t>(random()));
  return no_numbers[roll(random, static_cast<unsigned>(std::size(no_numbers)))];
}

std::string blank(std::mt19937& random) {
  static const char* const blanks[] = {" ",    " ",  " ",  "  ",   "\t",
                                       "\r\n", "\n", "\r", " \r\n"};
  return blanks[roll(random, static_cast<unsigned>(std::size(blanks)))];
}

std::string line_end(std::mt19937& random) {
  static const char* const ends[] = {"\r\n", "\r\n", "\r\n",     "\n",
                                     "\r",   "",     "\r\n\x1A", " junk\r\n"};
  return ends[roll(random, static_cast<unsigned>(std::size(ends)))];
}
