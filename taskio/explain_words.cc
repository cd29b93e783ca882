/*
 * Composes explanation text in a caller's fixed buffer, from plain pieces up to the whole located
 * line of a failure. The appending functions all end in add_char, which guards the buffer's end,
 * so callers need not check for room. Text accumulates from one call to the next until clear_words
 * starts it afresh.
 */
#include "taskio/explain_words.h"

#include <cstring>

namespace {

struct StatusMeaning {
  int code;  // -1 for "other"
  const char* meaning;
};

// Made by CMake from the README's table of exit statuses.
constexpr StatusMeaning status_meanings[] = {
#include "taskio/status_meanings.inc"
};

constexpr char minus_sign[] = "\xE2\x88\x92";  // U+2212
constexpr char ellipsis[] = "\xE2\x80\xA6";    // U+2026
constexpr char hex_digits[] = "0123456789ABCDEF";

// A full buffer drops the byte and sets `cut`, so length never exceeds words_room. No NUL is
// stored: readers must go by length.
void add_char(Words& words, char c) {
  if (words.length < words_room) {
    words.text[words.length++] = c;
  } else {
    words.cut = true;
  }
}

// The magnitude of n in decimal.
void add_magnitude(Words& words, int64_t n) {
  // As unsigned, so that the smallest 64-bit value has its magnitude too.
  uint64_t magnitude =
      n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  // Twenty digits hold the largest unsigned 64-bit value. They are produced lowest first, so 105
  // is stored as 5, 0, 1 and then read backwards.
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) add_char(words, digits[--count]);
}

// The byte as the located line shows it.
void add_shown_byte(Words& words, Char c) {
  // Escaping the quote and the backslash keeps the quoted field unambiguous: a lone quote inside
  // it shows as \', and a line feed as \x0A.
  if (c == '\'' || c == '\\') {
    add_char(words, '\\');
    add_char(words, static_cast<char>(c));
  } else if (c >= 0x20 && c <= 0x7E) {
    add_char(words, static_cast<char>(c));
  } else {
    add(words, "\\x");
    add_char(words, hex_digits[c >> 4]);
    add_char(words, hex_digits[c & 0xF]);
  }
}

}  // namespace

void clear_words(Words& words) {
  words.length = 0;
  words.cut = false;
}

void add(Words& words, const char* text) {
  for (const char* c = text; *c != '\0'; c++) add_char(words, *c);
}

void add_bytes(Words& words, const Char* bytes, int length) {
  for (int i = 0; i < length; i++) add_char(words, static_cast<char>(bytes[i]));
}

void add_number(Words& words, int64_t n) {
  if (n < 0) add_char(words, '-');
  add_magnitude(words, n);
}

void add_signed(Words& words, int64_t n) {
  if (n < 0) add(words, minus_sign);
  add_magnitude(words, n);
}

void add_plural(Words& words, int64_t n, const char* one, const char* many) {
  add_number(words, n);
  add(words, " ");
  // Only exactly 1 is singular, so zero gives "0 records".
  if (n == 1) {
    add(words, one);
  } else if (many != nullptr) {
    add(words, many);
  } else {
    add(words, one);
    add(words, "s");
  }
}

void add_cut(Words& words, const Char* bytes, int length, int most) {
  if (length <= most) {
    add_bytes(words, bytes, length);
    return;
  }
  // The ellipsis takes the place of one byte in `most`, though it is three bytes long itself: with
  // `most` 8, a text of 10 bytes keeps 7. `most` must be at least 1.
  add_bytes(words, bytes, most - 1);
  add(words, ellipsis);
}

const char* status_meaning(int code) {
  const char* other = "";
  for (const StatusMeaning& row : status_meanings) {
    if (row.code == code) return row.meaning;
    // Kept as the fallback while the search for an exact code goes on.
    if (row.code == -1) other = row.meaning;
  }
  return other;
}

void add_located(Words& words, const char* input, int code,
                 const FaultPlace& place) {
  add(words, input);
  if (place.in_input) {
    add(words, ":");
    add_number(words, place.at.line);
    add(words, ":");
    add_number(words, place.at.column);
  }
  add(words, ": error ");
  // Always three digits, padded with zeros: 201 gives 2, 0, 1, and 7 would give 007.
  add_char(words, static_cast<char>('0' + code / 100 % 10));
  add_char(words, static_cast<char>('0' + code / 10 % 10));
  add_char(words, static_cast<char>('0' + code % 10));
  add(words, ": ");
  add(words, status_meaning(code));
  if (!place.in_input || place.length == 0) return;
  add(words, ": '");
  for (int i = 0; i < place.head_length; i++) {
    add_shown_byte(words, place.head[i]);
  }
  // The length is the whole field's, while the head is only what was kept: a field of 20 bytes
  // with 16 kept shows those 16 and then the dots, inside the quotes.
  if (place.length > place.head_length) add(words, "...");
  add(words, "'");
}
