/*
 * Checks the wrap-around arithmetic, short strings and byte sets at the values where width, length
 * or signedness decides the result.
 */
#include "taskio/types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Types, WrapAround) {
  EXPECT_EQ(to_integer(70000), 4464);
  // 40000 has bit 15 set, so it reads as 40000 - 65536.
  EXPECT_EQ(to_integer(40000), -25536);
  EXPECT_EQ(to_integer(-1), -1);
  EXPECT_EQ(to_word(-1), 65535);
  EXPECT_EQ(to_word(65537), 1);
  EXPECT_EQ(integer_add(32767, 1), -32768);
  EXPECT_EQ(integer_sub(-32768, 1), 32767);
  EXPECT_EQ(longint_add(2147483647, 1), INT32_MIN);
  EXPECT_EQ(longint_mul(65536, 65536), 0);
  // The factors, 1331 and 1771561, fit in 32 bits; only their product, 2357947691, has to wrap.
  EXPECT_EQ(longint_mul(11 * 11 * 11, 11 * 11 * 11 * 11 * 11 * 11),
            -1937019605);  // 11^9 - 2^32
}

template <Byte Max>
ShortString<Max> short_string(const std::string& text) {
  ShortString<Max> s{};
  for (const char c : text) append_char(s, static_cast<Char>(c));
  return s;
}

TEST(Types, ShortStringKeepsItsFirstBytes) {
  const ShortString<3> s = short_string<3>("abcdef");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.text), s.length),
            "abc");
}

TEST(Types, CompareStrings) {
  static const struct {
    const char* a;
    const char* b;
    int order;  // the sign of compare_strings(a, b)
  } cases[] = {
      {"", "", 0},         {"", "a", -1},        {"ab", "abc", -1},
      {"abc", "ab", 1},    {"abd", "abc", 1},    {"b", "abc", 1},
      {"same", "same", 0}, {"\x7F", "\x80", -1},  // unsigned bytes
  };
  for (const auto& c : cases) {
    const int order =
        compare_strings(short_string<10>(c.a), short_string<10>(c.b));
    // Reduced to -1, 0 or 1, because memcmp promises only the sign of its result.
    EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " : " << c.b;
  }
}

TEST(Types, CharSet) {
  // 0x7F is the top bit of the second 64-bit word, 0x80 the lowest bit of the third and 0xFF the
  // top bit of the last, so a wrong shift or index shows.
  constexpr CharSet set = make_char_set("az\x7F\x80\xFF");
  for (int b = 0; b < 256; b++) {
    const bool member =
        b == 'a' || b == 'z' || b == 0x7F || b == 0x80 || b == 0xFF;
    EXPECT_EQ(in_set(set, static_cast<Char>(b)), member) << b;
  }
}

}  // namespace
