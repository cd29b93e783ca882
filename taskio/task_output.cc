#include "taskio/task_output.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "taskio/binary_mode.h"
#include "taskio/process.h"

namespace {

// "00", "01" … "99": write_int takes two digits per division.
struct DigitPairs {
  Char text[200];
};

constexpr DigitPairs make_digit_pairs() {
  DigitPairs pairs{};
  for (int i = 0; i < 100; i++) {
    Char* const pair = pairs.text + static_cast<size_t>(i) * 2;
    pair[0] = static_cast<Char>('0' + i / 10);
    pair[1] = static_cast<Char>('0' + i % 10);
  }
  return pairs;
}

constexpr DigitPairs digit_pairs = make_digit_pairs();

// Writes the decimal digits of magnitude backwards, ending just before
// `end`.  Returns where they begin.
Char* put_digits(uint32_t magnitude, Char* end) {
  while (magnitude >= 100) {
    const uint32_t pair = magnitude % 100 * 2;
    magnitude /= 100;
    *--end = digit_pairs.text[pair + 1];
    *--end = digit_pairs.text[pair];
  }
  if (magnitude >= 10) {
    const uint32_t pair = magnitude * 2;
    *--end = digit_pairs.text[pair + 1];
    *--end = digit_pairs.text[pair];
  } else {
    *--end = static_cast<Char>('0' + magnitude);
  }
  return end;
}

int digit_count(uint32_t magnitude) {
  int n = 1;
  for (uint32_t bound = 10; n < 10 && magnitude >= bound; bound *= 10) n++;
  return n;
}

}  // namespace

void flush_buffer(TaskOutput& out, Where where) {
  if (out.count == 0) return;
  // The length as unsigned: write takes a size_t on POSIX hosts and an
  // unsigned int on Windows.
  const ssize_t n = write(out.fd, out.buffer, static_cast<unsigned>(out.count));
  if (n < 0) run_error(os_error_code(errno), where);
  if (n != out.count) run_error(error_disk_full, where);
  out.count = 0;
}

void open_output(TaskOutput& out, const char* name, Where where) {
  out.fd = open_task_file(name, O_WRONLY | O_CREAT | O_TRUNC | binary_mode);
  if (out.fd < 0) run_error(os_error_code(errno), where);
  out.count = 0;
}

void write_int(TaskOutput& out, Longint v, Where where) {
  // The magnitude in unsigned arithmetic, so -2147483648 has one too.
  uint32_t magnitude = static_cast<uint32_t>(v);
  if (v < 0) magnitude = 0u - magnitude;
  const int length = digit_count(magnitude) + (v < 0 ? 1 : 0);
  if (out.count + length < block_size) {  // the common case: no block fills
    Char* const first = out.buffer + out.count;
    out.count += length;
    put_digits(magnitude, first + length);
    if (v < 0) *first = '-';
    return;
  }
  Char text[11];  // "-2147483648" at most
  Char* const first = put_digits(magnitude, text + 11) - (v < 0 ? 1 : 0);
  if (v < 0) *first = '-';
  write_bytes(out, first, length, where);
}

void write_bytes(TaskOutput& out, const Char* bytes, int length, Where where) {
  // As much as fits into the buffer at a time, each full block written out.
  while (length > 0) {
    const int room = block_size - out.count;
    const int n = length < room ? length : room;
    Char* const to = out.buffer + out.count;
    for (int i = 0; i < n; i++) to[i] = bytes[i];
    out.count += n;
    bytes += n;
    length -= n;
    if (out.count == block_size) flush_buffer(out, where);
  }
}

void end_line(TaskOutput& out, Where where) {
  write_char(out, cr, where);
  write_char(out, lf, where);
}

void close_output(TaskOutput& out, Where where) {
  flush_buffer(out, where);
  if (close_task_file(out.fd) != 0) run_error(os_error_code(errno), where);
  out.fd = -1;
}
