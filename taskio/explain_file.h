// The explanation file that a tool's explain entry writes for the page's
// Explain view: the values of one run of the tool, one line each.
//
// An explain entry runs the tool's own reading and computing steps on the
// tool's own input file, writes no output file, and stops where the tool
// stops, with the same failure line and status.  What the steps gave goes to
// the explanation file through TaskOutput, as lines of a keyword and fields,
// each field after one blank, each line ending in CR LF:
//   explain brisel
//   date 2000 3 1
//   ...
//   end computed
// A field is a decimal number, or a text given as two fields, its length and
// its bytes (letters only, so that no field holds a blank; an empty text
// leaves the line ending in a blank).  The file is written twice: once the
// input is read, with what reading gave and "end read" last, and again,
// whole, once the result is computed, with "end computed" last.  A run that
// stops while computing so leaves what it read; one that stops while
// reading leaves no file.

#ifndef TASKIO_EXPLAIN_FILE_H_
#define TASKIO_EXPLAIN_FILE_H_

#include "taskio/task_output.h"

// Writes the bytes of `text`, a string literal.
inline void write_literal(TaskOutput& out, const char* text) {
  for (const char* c = text; *c != '\0'; c++) {
    write_char(out, static_cast<Char>(*c));
  }
}

// Creates the explanation file `name`, emptying it when it exists, and
// writes its first line, "explain TOOL".
inline void open_explanation(TaskOutput& out, const char* name,
                             const char* tool) {
  open_output(out, name);
  write_literal(out, "explain ");
  write_literal(out, tool);
  end_line(out);
}

// Starts a line with its keyword.
inline void begin_line(TaskOutput& out, const char* keyword) {
  write_literal(out, keyword);
}

// Writes one number field.
inline void put(TaskOutput& out, Longint value) {
  write_char(out, ' ');
  write_int(out, value);
}

// Writes a text field: its length, then its bytes.
inline void put_text(TaskOutput& out, const Char* text, int length) {
  put(out, length);
  write_char(out, ' ');
  write_bytes(out, text, length);
}

// Writes the last line, "end STAGE", and closes the file.
inline void close_explanation(TaskOutput& out, const char* stage) {
  write_literal(out, "end ");
  write_literal(out, stage);
  end_line(out);
  close_output(out);
}

#endif  // TASKIO_EXPLAIN_FILE_H_
