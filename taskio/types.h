// The fixed-width types that every tool of the suite computes in, and the
// wrap-around rules between them.
//
// The tools' results at the edges are decided by 16-bit and 32-bit two's
// complement wrap-around.  C++ leaves signed overflow undefined, so every
// wrapping sum or product here is formed in unsigned arithmetic and converted
// back; a conversion to a narrower signed type keeps the low bits (C++20).

#ifndef TASKIO_TYPES_H_
#define TASKIO_TYPES_H_

#include <cstdint>
#include <cstring>

using Integer = int16_t;  // 16-bit signed
using Word = uint16_t;    // 16-bit unsigned
using Longint = int32_t;  // 32-bit signed
using Byte = uint8_t;     // 8-bit unsigned
using Char = uint8_t;     // one byte, 0 to 255

constexpr int block_size = 128;  // bytes per read or write call

constexpr Char ctrl_z = 0x1A;  // ends the text of a task file
constexpr Char cr = 0x0D;
constexpr Char lf = 0x0A;

// The low 16 bits of v, as a signed Integer (70000 gives 4464).
constexpr Integer to_integer(Longint v) {
  return static_cast<Integer>(static_cast<Word>(static_cast<uint32_t>(v)));
}

// The low 16 bits of v, as an unsigned Word (-1 gives 65535).
constexpr Word to_word(Longint v) {
  return static_cast<Word>(static_cast<uint32_t>(v));
}

// a + b and a - b in 16 bits, wrapping (32767 + 1 gives -32768).
constexpr Integer integer_add(Integer a, Integer b) {
  return to_integer(Longint{a} + Longint{b});
}
constexpr Integer integer_sub(Integer a, Integer b) {
  return to_integer(Longint{a} - Longint{b});
}

// a + b and a * b in 32 bits, wrapping: the low 32 bits of the exact result.
constexpr Longint longint_add(Longint a, Longint b) {
  return static_cast<Longint>(static_cast<uint32_t>(a) +
                              static_cast<uint32_t>(b));
}
constexpr Longint longint_mul(Longint a, Longint b) {
  return static_cast<Longint>(static_cast<uint32_t>(a) *
                              static_cast<uint32_t>(b));
}

// A byte string of at most Max bytes (255 at the most) with its length.
// Assigning or appending keeps only the first Max bytes, as a short string
// declared with a smaller maximum does.
template <Byte Max>
struct ShortString {
  static_assert(Max >= 1);
  Byte length;
  Char text[Max];
};

// Appends c to s; once s holds Max bytes, further bytes are dropped.
template <Byte Max>
constexpr void append_char(ShortString<Max>& s, Char c) {
  if (s.length < Max) {
    s.text[s.length] = c;
    s.length = static_cast<Byte>(s.length + 1);
  }
}

// Compares byte by byte as unsigned values; a prefix is smaller than the
// longer string.  Returns <0, 0 or >0.
template <Byte MaxA, Byte MaxB>
int compare_strings(const ShortString<MaxA>& a, const ShortString<MaxB>& b) {
  const int n = a.length < b.length ? a.length : b.length;
  // Most strings differ in their first byte; memcmp takes the long prefixes.
  if (n > 0 && a.text[0] != b.text[0]) return a.text[0] < b.text[0] ? -1 : 1;
  const int order =
      n > 1 ? std::memcmp(a.text, b.text, static_cast<size_t>(n)) : 0;
  if (order != 0) return order;
  return int{a.length} - int{b.length};
}

// A constant set of byte values: one membership bit for each of the 256.
struct CharSet {
  uint64_t bits[4];
};

// The set of the bytes of a string literal, for building constant sets.
constexpr CharSet make_char_set(const char* members) {
  CharSet set{};
  for (const char* p = members; *p != '\0'; p++) {
    const auto c = static_cast<Char>(*p);
    set.bits[c >> 6] |= uint64_t{1} << (c & 63);
  }
  return set;
}

constexpr bool in_set(const CharSet& set, Char c) {
  const unsigned b = c;  // widened first, so no byte arithmetic is needed
  return ((set.bits[b >> 6] >> (b & 63)) & 1) != 0;
}

#endif  // TASKIO_TYPES_H_
