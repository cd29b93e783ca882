// The input text file of a task, read through one 128-byte buffer.
//
// The text ends where no bytes remain in the file or at a Ctrl-Z (0x1A) byte
// in the data; only read_char passes over a Ctrl-Z that is present.  A blank
// is any byte from 0x00 to 0x20.  No operation returns an error: every
// failure stops the run through run_error, located at the caller's line.

#ifndef TASKIO_TASK_INPUT_H_
#define TASKIO_TASK_INPUT_H_

#include "taskio/run_error.h"
#include "taskio/types.h"

struct TaskInput {
  int fd;
  Char buffer[block_size];
  int count;     // bytes in buffer, 0 to block_size
  int position;  // next unread byte in buffer, 0 to count
  bool at_end;   // the file has no more bytes to give
};

// Opens the existing file `name` for reading.  A missing file stops the run
// with 2, a directory with 5, any other failure with its code.
void open_input(TaskInput& in, const char* name, Where where = Where::current());

// Reads one number field: skips blanks and line ends, then converts the token
// up to the next blank, decimal or "$" hexadecimal with an optional sign.
// Returns 0 when the text ends before a token; a token that is not a valid
// number stops the run with 106.
Longint read_int(TaskInput& in, Where where = Where::current());

// Returns and consumes the next byte, Ctrl-Z included.  When no bytes remain,
// returns Ctrl-Z and consumes nothing.
Char read_char(TaskInput& in, Where where = Where::current());

// True when the next byte is CR or Ctrl-Z, or no bytes remain.  A lone LF
// does not end a line.
bool at_line_end(TaskInput& in, Where where = Where::current());

// Consumes up to and including the next CR and one LF right behind it.
// Stops without consuming at Ctrl-Z or where no bytes remain.
void skip_line(TaskInput& in, Where where = Where::current());

// True when no bytes remain in the file; a Ctrl-Z byte that is present does
// not count.  Consumes nothing.  For readers of single bytes, which must tell
// the end of the file from the Ctrl-Z that read_char returns there.
bool at_file_end(TaskInput& in, Where where = Where::current());

void close_input(TaskInput& in, Where where = Where::current());

#endif  // TASKIO_TASK_INPUT_H_
