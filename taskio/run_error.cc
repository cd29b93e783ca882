#include "taskio/run_error.h"

#include <errno.h>
#include <unistd.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#endif

#ifdef SUITE_COVERAGE
// _exit skips the exit handler that writes the coverage counters.
extern "C" void __gcov_dump();
#endif

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

#ifdef _WIN32
// The Windows error code that the C runtime keeps beside errno: it reports
// ENOENT both for a missing file and for a missing directory of the path.
constexpr unsigned long windows_path_not_found = 3;  // ERROR_PATH_NOT_FOUND

int missing_file_code() {
  return _doserrno == windows_path_not_found ? error_path_not_found
                                             : error_file_not_found;
}

// A path that goes on through a plain file is a bad directory name there,
// which the C runtime reports as EINVAL.
constexpr unsigned long windows_bad_directory = 267;  // ERROR_DIRECTORY

int invalid_argument_code() {
  return _doserrno == windows_bad_directory ? error_path_not_found : EINVAL;
}
#else
int missing_file_code() { return error_file_not_found; }
int invalid_argument_code() { return EINVAL; }
#endif

}  // namespace

int os_error_code(int err) {
  switch (err) {
    case ENOENT: return missing_file_code();
    case ENOTDIR: return error_path_not_found;
    case EINVAL: return invalid_argument_code();
    case EMFILE:
    case ENFILE: return error_too_many_open_files;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return error_access_denied;
#ifdef EDQUOT  // not in the C runtime of Windows
    case EDQUOT:
#endif
    case ENOSPC: return error_disk_full;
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
#ifdef _WIN32
  // Standard output starts in text mode there, which would write CR CR LF.
  _setmode(STDOUT_FILENO, _O_BINARY);
#endif
  // Nothing is left to report a failed write to: the exit status still
  // carries the code.  The length as unsigned: write takes a size_t on POSIX
  // hosts and an unsigned int on Windows.
  (void)!write(STDOUT_FILENO, line, static_cast<unsigned>(n));
#ifdef SUITE_COVERAGE
  __gcov_dump();
#endif
  _exit(code);
}
