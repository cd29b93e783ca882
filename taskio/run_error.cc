#include "taskio/run_error.h"

#include <errno.h>
#include <unistd.h>

#ifdef SUITE_COVERAGE
// _exit skips the exit handler that writes the coverage counters.
extern "C" void __gcov_dump();
#endif

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

}  // namespace

int os_error_code(int err) {
  switch (err) {
    case ENOENT: return error_file_not_found;
    case ENOTDIR: return error_path_not_found;
    case EMFILE:
    case ENFILE: return error_too_many_open_files;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return error_access_denied;
    case ENOSPC:
    case EDQUOT: return error_disk_full;
    default: return err;
  }
}

int format_error_line(char* line, int code, unsigned location) {
  static constexpr char head[] = "Runtime error ";
  int n = 0;
  for (const char* p = head; *p != '\0'; p++) line[n++] = *p;
  line[n++] = static_cast<char>('0' + code / 100 % 10);
  line[n++] = static_cast<char>('0' + code / 10 % 10);
  line[n++] = static_cast<char>('0' + code % 10);
  for (const char* p = " at 0000:"; *p != '\0'; p++) line[n++] = *p;
  for (int shift = 12; shift >= 0; shift -= 4) {
    line[n++] = hex_digits[(location >> shift) & 0xF];
  }
  line[n++] = '.';
  line[n++] = '\r';
  line[n++] = '\n';
  return n;
}

void run_error(int code, Where where) {
  char line[40];
  const int n = format_error_line(line, code, where.line_number & 0xFFFF);
  // Nothing is left to report a failed write to: the exit status still
  // carries the code.
  (void)!write(STDOUT_FILENO, line, static_cast<size_t>(n));
#ifdef SUITE_COVERAGE
  __gcov_dump();
#endif
  _exit(code);
}
