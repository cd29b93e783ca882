// The input text file of a task, read through one 128-byte buffer.
//
// The text ends where no bytes remain in the file or at a Ctrl-Z (0x1A) byte
// in the data; only read_char passes over a Ctrl-Z that is present.  A blank
// is any byte from 0x00 to 0x20.  No operation returns an error: every
// failure stops the run through run_error, located at the caller's line.
//
// The byte operations and the common number field are inline, as every tool
// spends its reading there; refilling the buffer and the rarer cases are out
// of line.

#ifndef TASKIO_TASK_INPUT_H_
#define TASKIO_TASK_INPUT_H_

#include "taskio/run_error.h"
#include "taskio/types.h"

struct TaskInput {
  int fd;
  // The bytes of a block and, behind them, a Ctrl-Z that open_input and
  // fill_buffer set, so that the scanning loops stop at the end of the block
  // without a test of their own.
  Char buffer[block_size + 1];
  int count;     // bytes in buffer, 0 to block_size; buffer[count] is Ctrl-Z
  int position;  // next unread byte in buffer, 0 to count
  bool at_end;   // the file has no more bytes to give
  // An explain entry keeps a read log of what its tool reads from here
  // (taskio/read_log.h); false in every other run, and read only by the
  // build made for the entries.  open_input leaves it as it is.
  bool logged;
};

// Opens the existing file `name` for reading.  A missing file stops the run
// with 2, a directory with 5, any other failure with its code.
void open_input(TaskInput& in, const char* name,
                Where where = Where::current());

// Reads one number field.  Skips blanks other than Ctrl-Z, line ends
// included, and returns 0 when the text ends there.  Otherwise consumes the
// token up to the next blank or the end of the file and converts its first
// 32 bytes: an optional "+" or "-", then decimal digits of a magnitude up
// to 2147483647, or "$" and hexadecimal digits of up to 32 bits; "-"
// negates, wrapping.  A token that is not such a number stops the run with
// 106.
inline Longint read_int(TaskInput& in, Where where = Where::current());

// Returns and consumes the next byte, Ctrl-Z included.  When no bytes remain,
// returns Ctrl-Z and consumes nothing.
inline Char read_char(TaskInput& in, Where where = Where::current());

// True when the next byte is CR or Ctrl-Z, or no bytes remain.  A lone LF
// does not end a line.
inline bool at_line_end(TaskInput& in, Where where = Where::current());

// Consumes bytes while they are members of `members`, stores the first
// `room` of them at `to` and drops the rest.  Returns how many it stored.
// Stops before the first other byte or where no bytes remain; a Ctrl-Z in
// the data is a byte like any other, as for read_char.
int read_run(TaskInput& in, const CharSet& members, Char* to, int room,
             Where where = Where::current());

// Consumes up to and including the next CR and one LF right behind it.
// Stops without consuming at Ctrl-Z or where no bytes remain.
inline void skip_line(TaskInput& in, Where where = Where::current());

// True when no bytes remain in the file; a Ctrl-Z byte that is present does
// not count.  Consumes nothing.  For readers of single bytes, which must tell
// the end of the file from the Ctrl-Z that read_char returns there.
inline bool at_file_end(TaskInput& in, Where where = Where::current());

void close_input(TaskInput& in, Where where = Where::current());

// Out of line: reads the next block once the buffer is used up.  Returns
// false when the file has no more bytes.
bool fill_buffer(TaskInput& in, Where where);

// fill_buffer's read of the next block whole, as a reader without a log
// reads it.  Returns false when the file has no more bytes.
bool read_block(TaskInput& in, Where where);

// Out of line: read_int's general path, for any field from the current
// position; the inline fast path below takes the common one.
Longint read_int_any(TaskInput& in, Where where);

// Out of line: skip_line for any line, from the current position.
void skip_line_any(TaskInput& in, Where where);

// True when a byte remains, refilling the buffer when it is used up.
inline bool has_byte(TaskInput& in, Where where) {
  return in.position < in.count || fill_buffer(in, where);
}

inline Char read_char(TaskInput& in, Where where) {
  if (!has_byte(in, where)) return ctrl_z;
  return in.buffer[in.position++];
}

inline bool at_line_end(TaskInput& in, Where where) {
  if (!has_byte(in, where)) return true;
  const Char c = in.buffer[in.position];
  return c == cr || c == ctrl_z;
}

inline bool at_file_end(TaskInput& in, Where where) {
  return !has_byte(in, where);
}

// read_int's fast path takes the common field, blanks and then 1 to 9
// decimal digits that end at a blank inside the buffer.  Both loops stop at
// the Ctrl-Z behind the bytes of the buffer at the latest, so they read no
// byte beyond it.  Every other field goes to read_int_any from the same
// position, as nothing has been consumed yet.
inline Longint read_int(TaskInput& in, Where where) {
  const Char* p = in.buffer + in.position;
  while (*p <= 0x20 && *p != ctrl_z) p++;
  const Char* const first = p;
  uint32_t value = 0;  // wraps past 9 digits, but those are not taken here
  for (; *p >= '0' && *p <= '9'; p++) value = value * 10 + (uint32_t{*p} - '0');
  const auto digits = p - first;
  if (digits == 0 || digits > 9 || p == in.buffer + in.count || *p > 0x20)
    return read_int_any(in, where);
  in.position = static_cast<int>(p - in.buffer);
  return static_cast<Longint>(value);
}

// The common line end, a CR and the byte behind it inside the buffer, is
// found here; a line that runs on into the next block, or a Ctrl-Z, goes to
// skip_line_any from the same position.
inline void skip_line(TaskInput& in, Where where) {
  const Char* const end = in.buffer + in.count;  // the Ctrl-Z behind the bytes
  const Char* p = in.buffer + in.position;
  while (*p != cr && *p != ctrl_z) p++;
  if (*p == cr && p + 1 < end) {
    p += p[1] == lf ? 2 : 1;
    in.position = static_cast<int>(p - in.buffer);
    return;
  }
  skip_line_any(in, where);
}

#endif  // TASKIO_TASK_INPUT_H_
