// The explanation file that a tool's explain entry writes for the page's
// Explain view: the values of one run of the tool, one line each.
//
// An explain entry runs the tool's own reading and computing steps on the
// tool's own input file (taskio/explain.h), writes no output file, and
// stops where the tool stops, with the same failure line and status.  What
// the steps gave goes to the explanation file through TaskOutput, as lines
// of a keyword and fields, each field after one blank, each line ending in
// CR LF:
//   explain brisel
//   date 2000 3 1
//   ...
//   end computed
// A field is a decimal number, or a text given as two fields, its length and
// its bytes (letters only, so that no field holds a blank; an empty text
// leaves the line ending in a blank).  The file is written once, when the
// run ends: a clean run's with "end computed" last; a run that stops
// writes it from the stop, before it ends as the tool does, with what it
// read and "end read" last when it stopped while computing, and with
// nothing of the tool's but the stop and "end reading" last when it
// stopped while reading.  Besides each tool's own lines (its explain.cc
// names them), every entry writes these:
//   span WHAT INDEX OFFSET LENGTH  the input bytes that value INDEX of the
//                                  kind WHAT came from (the tool's entry
//                                  names its kinds): OFFSET the bytes
//                                  before them, LENGTH their count, 0 for a
//                                  number read where the text ended
//   sentence TEXT                  the words under the tool's picture, as
//                                  sisval explain says them for a clean
//                                  run: UTF-8 text to the end of the line
// and on a stop, those that say where the run stopped:
//   fault CODE OFFSET LINE COLUMN LENGTH
//                                  the status, and the place in the input
//                                  of the field that stopped the run: the
//                                  bytes before it, its line and column
//                                  (from 1; a CR ends a line, with one LF
//                                  behind it) and its length, 0 for the end
//                                  of the input; no line when the stop has
//                                  no place in the input (the input could
//                                  not be opened)
//   fault_bytes B1 ... BN          its first bytes, at most 16
//   located TEXT                   the located line of taskio/
//                                  explain_words.h, as sisval explain
//                                  prints it after the folder's name and
//                                  a "/", to the end of the line

#ifndef TASKIO_EXPLAIN_FILE_H_
#define TASKIO_EXPLAIN_FILE_H_

#include "taskio/explain.h"
#include "taskio/explain_words.h"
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

// Writes a number field of 64 bits.
// GCOVR_EXCL_BR_START: no offset, line, column or length is below 0
inline void put_wide(TaskOutput& out, int64_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value)
                                 : static_cast<uint64_t>(value);
  Char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<Char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  write_char(out, ' ');
  if (value < 0) write_char(out, '-');
  while (count > 0) write_char(out, digits[--count]);
}
// GCOVR_EXCL_BR_STOP

// Writes the line "span WHAT INDEX OFFSET LENGTH".
inline void put_span(TaskOutput& out, const char* what, Longint index,
                     int64_t offset, int64_t length) {
  begin_line(out, "span ");
  write_literal(out, what);
  put(out, index);
  put_wide(out, offset);
  put_wide(out, length);
  end_line(out);
}

// Writes the line "KEYWORD TEXT": the words as they are.
inline void put_words(TaskOutput& out, const char* keyword,
                      const Words& words) {
  begin_line(out, keyword);
  write_char(out, ' ');
  write_bytes(out, reinterpret_cast<const Char*>(words.text), words.length);
  end_line(out);
}

// Writes the lines of a stop with `code` at `place` in the input file
// `input`: fault and fault_bytes when it has a place there, and located,
// composed in `words`.
void put_stop(TaskOutput& out, const char* input, int code,
              const FaultPlace& place, Words& words);

// The explain entries' side of taskio/process.h (taskio/explain_process.cc):
// as a program's, but a failure first calls explain_stopped(code), once,
// which each entry defines to write its file.  A failure while it writes
// loses the file and ends the run with the first failure all the same.
void explain_stopped(int code);

// Writes the last line, "end STAGE", and closes the file.
inline void close_explanation(TaskOutput& out, const char* stage) {
  write_literal(out, "end ");
  write_literal(out, stage);
  end_line(out);
  close_output(out);
}

// Writes the explanation file `file` of `tool`, whose input is `input`, for
// a run that ended with `code` (0 for a clean one) in `stage`: the tool's
// lines from put_lines unless it stopped while reading, the sentence of
// say when it gives one, the lines of the stop, and the end.  `out` and
// `words` are the caller's, as both are large.
template <class Record, void (*put_lines)(TaskOutput&, const Record&),
          bool (*say)(const Record&, Words&),
          FaultPlace (*fault)(const Record&, int)>
void write_explanation(TaskOutput& out, Words& words, const char* file,
                       const char* tool, const char* input,
                       const Record& record, ExplainStage stage, int code) {
  open_explanation(out, file, tool);
  if (stage != ExplainStage::reading) {
    put_lines(out, record);
    clear_words(words);
    if (say(record, words)) put_words(out, "sentence", words);
  }
  if (code != 0) put_stop(out, input, code, fault(record, code), words);
  close_explanation(out, stage == ExplainStage::computed  ? "computed"
                         : stage == ExplainStage::reading ? "reading"
                                                          : "read");
}

#endif  // TASKIO_EXPLAIN_FILE_H_
