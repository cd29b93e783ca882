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

#include <bit>

#include "taskio/run_error.h"
#include "taskio/types.h"

// Room behind the bytes of a block: a Ctrl-Z that stops the scanning loops
// at the end of the block without a test of their own, and enough bytes for
// read_int to look at eight at a time from any position.
constexpr int buffer_slack = 8;

struct TaskInput {
  int fd;
  Char buffer[block_size + buffer_slack];
  int count;     // bytes in buffer, 0 to block_size; buffer[count] is Ctrl-Z
  int position;  // next unread byte in buffer, 0 to count
  bool at_end;   // the file has no more bytes to give
};

// Opens the existing file `name` for reading.  A missing file stops the run
// with 2, a directory with 5, any other failure with its code.
void open_input(TaskInput& in, const char* name,
                Where where = Where::current());

// Reads one number field: skips blanks and line ends, then converts the token
// up to the next blank, decimal or "$" hexadecimal with an optional sign.
// Returns 0 when the text ends before a token; a token that is not a valid
// number stops the run with 106.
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

// Out of line: read_int for any token, from the current position.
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

// The eight bytes from p as one number, p[0] in the lowest byte and p[7] in
// the highest, whatever the host's byte order; where that order is little
// endian the compiler makes it one load.
inline uint64_t load_bytes(const Char* p) {
  return uint64_t{p[0]} | uint64_t{p[1]} << 8 | uint64_t{p[2]} << 16 |
         uint64_t{p[3]} << 24 | uint64_t{p[4]} << 32 | uint64_t{p[5]} << 40 |
         uint64_t{p[6]} << 48 | uint64_t{p[7]} << 56;
}

// The common field, blanks and then 1 to 8 decimal digits that end at a
// blank inside the buffer, is taken here, eight bytes at a time.  Everything
// else, a refill included, goes to read_int_any from the same position, as
// nothing has been consumed yet.
inline Longint read_int(TaskInput& in, Where where) {
  const Char* const end = in.buffer + in.count;  // the Ctrl-Z behind the bytes
  const Char* p = in.buffer + in.position;
  // The eight bytes from p, the first in the lowest byte.  The blanks are
  // tested in that number too: a test of *p on its own would load the first
  // byte apart from the others and keep the eight from becoming one load.
  uint64_t bytes = load_bytes(p);
  while ((bytes & 0xFF) <= 0x20 && (bytes & 0xFF) != ctrl_z)
    bytes = load_bytes(++p);
  // Each byte less '0'.  A byte below '0' borrows from the bytes behind it,
  // and only those: every byte up to the first that is no digit comes out
  // exact.
  const uint64_t digits = bytes - 0x3030303030303030u;
  // The top bit of each byte that is no digit: below '0' wraps past 0x7F,
  // above '9' reaches 0x80 once 0x76 is added.
  const uint64_t others =
      (digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u;
  const int n = std::countr_zero(others) / 8;  // the leading digits, 0 to 8
  if (n == 0 || p + n >= end || p[n] > 0x20) return read_int_any(in, where);
  // The n digits to the top, zeros ahead of them; then pairs, fours and
  // eights of digits combined, the first digit the most significant.
  uint64_t value = digits << (64 - 8 * n);
  value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FFu;
  value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFFu;
  value = (value * 10000 + (value >> 32)) & 0xFFFFFFFFu;  // below 10^8
  in.position = static_cast<int>(p + n - in.buffer);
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
