#include "taskio/task_output.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>


namespace {

void flush(TaskOutput& out, Where where) {
  if (out.count == 0) return;
  const ssize_t n = write(out.fd, out.buffer, static_cast<size_t>(out.count));
  if (n < 0) run_error(os_error_code(errno), where);
  if (n != out.count) run_error(error_disk_full, where);
  out.count = 0;
}

inline void put(TaskOutput& out, Char c, Where where) {
  out.buffer[out.count++] = c;
  if (out.count == block_size) flush(out, where);
}

}  // namespace

void open_output(TaskOutput& out, const char* name, Where where) {
  out.fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out.fd < 0) run_error(os_error_code(errno), where);
  out.count = 0;
}

void write_int(TaskOutput& out, Longint v, Where where) {
  // The magnitude in unsigned arithmetic, so -2147483648 has one too.
  uint32_t magnitude = static_cast<uint32_t>(v);
  if (v < 0) {
    put(out, '-', where);
    magnitude = 0u - magnitude;
  }
  Char digits[10];  // 4294967295 at most
  int n = 0;
  do {
    digits[n++] = static_cast<Char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) put(out, digits[--n], where);
}

void write_char(TaskOutput& out, Char c, Where where) { put(out, c, where); }

void write_bytes(TaskOutput& out, const Char* bytes, int length, Where where) {
  for (int i = 0; i < length; i++) put(out, bytes[i], where);
}

void end_line(TaskOutput& out, Where where) {
  put(out, cr, where);
  put(out, lf, where);
}

void close_output(TaskOutput& out, Where where) {
  flush(out, where);
  if (close(out.fd) != 0) run_error(os_error_code(errno), where);
  out.fd = -1;
}
