// The brace notation that both tulsen programs read and write.
//
// "tulsen.sis" holds a set expression: a set text, one operator character
// and a second set text, directly one after the other, as in {a,b}+{b,c}.  A
// set text runs from its first byte up to and including the first "}"; it is
// read with read_char alone, so line ends and blanks are bytes like any
// other.  "tulsen.val" receives the result as "{", the elements in ascending
// order with "," between two of them, "}" and CR LF.  The two programs differ
// only in what an element is.

#ifndef TULSEN_NOTATION_H_
#define TULSEN_NOTATION_H_

#include "taskio/types.h"

inline constexpr char input_name[] = "tulsen.sis";
inline constexpr char output_name[] = "tulsen.val";

// The letters "a" to "z"; every other byte of a set text is a non-letter,
// "{", "," and "}" included.
inline constexpr CharSet letter_chars =
    make_char_set("abcdefghijklmnopqrstuvwxyz");

// The output frame.  On input only set_close has a meaning: it ends a set
// text.
constexpr Char set_open = '{';
constexpr Char set_separator = ',';
constexpr Char set_close = '}';

// The operator characters.  Any other byte names no operation, and the result
// is the empty set.
constexpr Char union_char = '+';         // elements of either set
constexpr Char difference_char = '-';    // elements of the first set only
constexpr Char intersection_char = '*';  // elements of both sets

enum class SetOperation : Byte { none, unite, subtract, intersect };

constexpr SetOperation operation_of(Char c) {
  switch (c) {
    case union_char: return SetOperation::unite;
    case difference_char: return SetOperation::subtract;
    case intersection_char: return SetOperation::intersect;
    default: return SetOperation::none;
  }
}

// How the reading of a set text ended: at its "}"; at the end of the file
// before it, where read_char would return Ctrl-Z for ever, so the text can
// never be closed (the run stops with 100); or at input that the set's
// table cannot hold (the run stops with 201).  A Ctrl-Z byte present in the
// data is a byte of the text like any other.
enum class SetText : Byte { closed, unfinished, too_large };

#endif  // TULSEN_NOTATION_H_
