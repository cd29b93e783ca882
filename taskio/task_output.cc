#include "taskio/task_output.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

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

}  // namespace

void flush_buffer(TaskOutput& out, Where where) {
  if (out.count == 0) return;
  const ssize_t n = write(out.fd, out.buffer, static_cast<size_t>(out.count));
  if (n < 0) run_error(os_error_code(errno), where);
  if (n != out.count) run_error(error_disk_full, where);
  out.count = 0;
}

void open_output(TaskOutput& out, const char* name, Where where) {
  out.fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out.fd < 0) run_error(os_error_code(errno), where);
  out.count = 0;
}

void write_int(TaskOutput& out, Longint v, Where where) {
  // The magnitude in unsigned arithmetic, so -2147483648 has one too.
  uint32_t magnitude = static_cast<uint32_t>(v);
  if (v < 0) magnitude = 0u - magnitude;
  Char text[11];  // "-2147483648" at most, built from its end
  int first = 11;
  while (magnitude >= 100) {
    const uint32_t pair = magnitude % 100 * 2;
    magnitude /= 100;
    text[--first] = digit_pairs.text[pair + 1];
    text[--first] = digit_pairs.text[pair];
  }
  if (magnitude >= 10) {
    const uint32_t pair = magnitude * 2;
    text[--first] = digit_pairs.text[pair + 1];
    text[--first] = digit_pairs.text[pair];
  } else {
    text[--first] = static_cast<Char>('0' + magnitude);
  }
  if (v < 0) text[--first] = '-';
  write_bytes(out, text + first, 11 - first, where);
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
  if (close(out.fd) != 0) run_error(os_error_code(errno), where);
  out.fd = -1;
}
