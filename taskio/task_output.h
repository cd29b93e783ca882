// The output text file of a task, written through one 128-byte buffer.
//
// Bytes collect in the buffer and go out one write call per full block; the
// rest goes out at close_output.  A write that stores fewer bytes than asked
// stops the run with 101; any failure stops it through run_error, located at
// the caller's line.

#ifndef TASKIO_TASK_OUTPUT_H_
#define TASKIO_TASK_OUTPUT_H_

#include "taskio/run_error.h"
#include "taskio/types.h"

struct TaskOutput {
  int fd;
  Char buffer[block_size];
  int count;  // bytes waiting in buffer, 0 to block_size - 1
};

// Creates the file `name`, or empties it when it exists, for writing.
void open_output(TaskOutput& out, const char* name,
                 Where where = Where::current());

// Writes v in decimal: "-" first when negative, no leading zeros, no blanks.
void write_int(TaskOutput& out, Longint v, Where where = Where::current());

inline void write_char(TaskOutput& out, Char c, Where where = Where::current());

// Writes bytes[0..length).
void write_bytes(TaskOutput& out, const Char* bytes, int length,
                 Where where = Where::current());

// Writes the bytes of s; nothing for an empty string.
template <Byte Max>
void write_str(TaskOutput& out, const ShortString<Max>& s,
               Where where = Where::current()) {
  write_bytes(out, s.text, s.length, where);
}

// Writes CR LF.
void end_line(TaskOutput& out, Where where = Where::current());

// Writes out the bytes still in the buffer and closes the file.
void close_output(TaskOutput& out, Where where = Where::current());

// Out of line: writes the buffer out as one block.
void flush_buffer(TaskOutput& out, Where where);

inline void write_char(TaskOutput& out, Char c, Where where) {
  out.buffer[out.count++] = c;
  if (out.count == block_size) flush_buffer(out, where);
}

#endif  // TASKIO_TASK_OUTPUT_H_
