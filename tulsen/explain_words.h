// What both tulsen explain entries say of the operator and of the places of
// the two set texts: the byte after the first set, in words, as the page's
// table and the sentences under it name it, and the statements of a
// read_input whose bytes the read log keeps.

#ifndef TULSEN_EXPLAIN_WORDS_H_
#define TULSEN_EXPLAIN_WORDS_H_

#include "taskio/explain_file.h"
#include "taskio/explain_words.h"
#include "tulsen/notation.h"

// Appends what the operator byte names: "union: what either set holds", or
// for a byte that names no operation, which byte it is and that the result
// is empty.  A byte shows as itself in quotes, or by its name: CR, LF, a
// blank, Ctrl-Z, or a control byte for the others that do not print.
inline void add_operator_words(Words& words, Char byte) {
  switch (operation_of(byte)) {  // GCOVR_EXCL_BR_LINE: past the enum's values
    case SetOperation::unite:
      add(words, "union: what either set holds");
      return;
    case SetOperation::subtract:
      add(words, "difference: what the first holds and the second does not");
      return;
    case SetOperation::intersect:
      add(words, "intersection: what both hold");
      return;
    case SetOperation::none: break;
  }
  add(words, "none: the byte after the first set is ");
  if (byte == cr) {
    add(words, "CR");
  } else if (byte == lf) {
    add(words, "LF");
  } else if (byte == ' ') {
    add(words, "a blank");
  } else if (byte == ctrl_z) {
    add(words, "Ctrl-Z");
  } else if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) {
    add(words, "a control byte");
  } else if (byte < 0x80) {
    const Char shown[] = {'"', byte, '"'};
    add_bytes(words, shown, 3);
  } else {  // Latin-1, as the page shows a byte, in UTF-8
    const Char shown[] = {'"', static_cast<Char>(0xC0 | byte >> 6),
                          static_cast<Char>(0x80 | (byte & 0x3F)), '"'};
    add_bytes(words, shown, 4);
  }
  add(words, " (");
  add_number(words, byte);
  add(words, "), which names no operation, so the result is empty");
}

// The bytes of the three statements of a tulsen read_input, in the order
// they read: the first set's text, the operator byte, the second set's
// text.  A log kept them when read_input returned.
constexpr int first_text_statement = 0;
constexpr int operator_statement = 1;
constexpr int second_text_statement = 2;

// Writes the spans of the set texts and of the operator:
//   span set 1|2 OFFSET LENGTH, span operator 1 OFFSET 1
inline void put_notation_spans(TaskOutput& out, const ReadLog& log) {
  const StatementSpan* s = log.statements;
  put_span(out, "set", 1, s[first_text_statement].first,
           s[first_text_statement].end - s[first_text_statement].first);
  put_span(out, "operator", 1, s[operator_statement].first, 1);
  put_span(out, "set", 2, s[second_text_statement].first,
           s[second_text_statement].end - s[second_text_statement].first);
}

#endif  // TULSEN_EXPLAIN_WORDS_H_
