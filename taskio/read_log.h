// Where the bytes of an input file went: a record that an explain entry
// attaches to the TaskInput its tool reads through, so that the tool's own
// reading (its read_input and the readers below) says which bytes each value
// came from, and where a run that stops found its fault.
//
// With a log attached, the reader hands out the bytes of each block one at
// a time: every byte then goes through fill_buffer, every number field
// through read_int_any and every run through read_run, the general paths
// that take any input, and these note what they read here.  The bytes read,
// the values and the places where a run stops are those of the reader
// without a log; only the inline fast paths are passed by.  Only the build
// of task_input.cc made for the explain entries and the runner
// (TASKIO_READ_LOG, taskio/CMakeLists.txt) keeps a log: the programs' build
// has none of this code, and a TaskInput without a log reads as theirs does.
//
// Lines are counted as the programs read them (skip_line, at_line_end): a
// CR ends a line, and one LF right behind it belongs to that line end; a
// lone LF is a byte of its line, and Ctrl-Z ends none.

#ifndef TASKIO_READ_LOG_H_
#define TASKIO_READ_LOG_H_

#include "taskio/run_error.h"
#include "taskio/task_input.h"
#include "taskio/types.h"

// Where a byte stands in the input file, in 64 bits: a reader may pass
// over more than 2^31 bytes of blanks.
struct InputPlace {
  int64_t offset;  // the bytes before it
  int64_t line;    // from 1
  int64_t column;  // from 1, in bytes
};

// The first bytes of a field that a log keeps, for a line that shows it.
constexpr int field_head_room = 16;

// One field read: a number field by read_int (its token, without the blanks
// before it; a number read at the end of the text is a field of no bytes
// where the reading stood), or the bytes a run of read_run took.
struct FieldSpan {
  InputPlace first;  // of its first byte
  int64_t length;    // in bytes
  int head_length;   // bytes in head: the field's first, at most 16
  Char head[field_head_room];
};

// The bytes that one statement of the tool fetched, by its Where: the first
// and one past the last.  A log keeps the first max_statements statements
// that fetch bytes, each once, which is every statement of a read_input.
constexpr int max_statements = 8;
struct StatementSpan {
  unsigned where;  // Where::line_number of the statement
  int64_t first;
  int64_t end;
};

struct ReadLog {
  // The fields read, in order, in a table of `room` that the log's owner
  // provides; a field past the room is counted, and kept in last_field only.
  FieldSpan* fields;
  int room;
  int field_count;
  FieldSpan last_field;  // the one read last, when field_count > 0
  StatementSpan statements[max_statements];
  int statement_count;
  bool opened;  // open_input opened the file

  // Where the reader stands, all zero at the start.
  int64_t fetched;     // bytes handed out so far
  InputPlace last;     // of the byte handed out last, when fetched > 0
  Char last_byte;      // that byte
  int64_t line_ends;   // the line ends before the next byte
  int64_t line_first;  // the offset of the first byte of its line
  bool after_cr;       // the last byte is a CR: an LF next ends its line
  int block_count;     // bytes of the block read, 0 to block_size
  Char hidden;  // the byte of the block under the Ctrl-Z that stands behind
                // the bytes handed out
  bool counts_only;  // keeps no places (keep_read_places)
};

// Where the next byte stands, or the end of the file when none is left; after
// a CR, at the start of the next line.
InputPlace next_place(const ReadLog& log);

// Attaches `log` to `in` for the run on this thread: a TaskInput marked
// `logged` reads into the log last attached on its thread, so that the
// record of the programs keeps its size and layout.  Before the run opens
// `in`; each thread runs one explained run at a time.
void attach_read_log(TaskInput& in, ReadLog& log);

// Whether a log attached on this thread keeps the places, as it does unless
// turned off; without them it counts the bytes read and no more, reading
// each block whole as the reader without a log does, some three times as
// fast: `fetched` and reading_offset stay true, and no field, statement or
// place is noted.  sisval explain reads a folder so first, as a clean run's
// sentence needs no places, and again with them only when the run stopped.
void keep_read_places(bool on);

// The log attached to `in`, or null.
ReadLog* attached_log(const TaskInput& in);

// The offset of the next byte that `in`, with a log attached, reads.
int64_t reading_offset(const TaskInput& in);

// The reader's side, for task_input.cc, with a log attached to `in`.
// Hands out the next byte of the block, or of the next block read, to the
// statement `where`: the Ctrl-Z behind the bytes moves on over it; or, for
// a log that keeps no places, reads the next block whole and counts it.
// Returns false when the file has no more bytes.
bool hand_out_byte(TaskInput& in, Where where);

// The place of the byte at in.position, or of the end of the file; a
// field's first byte there has been handed out.  InputPlace{} without a
// log.
InputPlace reading_place(const TaskInput& in);

// Notes a field read by read_int or read_run, from `first` to the byte at
// in.position, with its first bytes head[0..head_length); nothing without
// a log.
void note_field_read(const TaskInput& in, const InputPlace& first,
                     const Char* head, int head_length);

// Notes the field of no bytes at the byte at in.position, or at the end of
// the file, that a number read at the end of the text is; nothing without a
// log.
void note_no_field(const TaskInput& in);

#endif  // TASKIO_READ_LOG_H_
