#include "taskio/run_error.h"

#include <errno.h>

#include "taskio/process.h"

#ifdef _WIN32
#include <stdlib.h>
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
#endif

#ifdef __wasi__
// wasi-libc numbers errno its own way: ENOENT is 44 there, EACCES 2 and
// ELOOP 32.  The codes of the task-file rules go by name in os_error_code;
// every other error a file call can report is given the number Linux gives
// it, so that a program fails with the same code under WASI as on Linux.
struct LinuxNumber {
  int err;
  int linux_number;
};
constexpr LinuxNumber linux_numbers[] = {
    {EINTR, 4},    {EIO, 5},           {ENXIO, 6},   {EBADF, 9},
    {EAGAIN, 11},  {ENOMEM, 12},       {EFAULT, 14}, {EBUSY, 16},
    {EEXIST, 17},  {EXDEV, 18},        {ENODEV, 19}, {EINVAL, 22},
    {ETXTBSY, 26}, {EFBIG, 27},        {ESPIPE, 29}, {EMLINK, 31},
    {EPIPE, 32},   {ENAMETOOLONG, 36}, {ENOSYS, 38}, {ENOTEMPTY, 39},
    {ELOOP, 40},   {EOVERFLOW, 75},    {EILSEQ, 84}, {ENOTSUP, 95},
    {ESTALE, 116},
};

int other_error_code(int err) {
  for (const LinuxNumber& n : linux_numbers) {
    if (n.err == err) return n.linux_number;
  }
  return err;
}
#else
int other_error_code(int err) { return err; }
#endif

}  // namespace

int os_error_code(int err) {
  switch (err) {
    case ENOENT: return missing_file_code();
    case ENOTDIR: return error_path_not_found;
#ifdef _WIN32  // elsewhere EINVAL is passed on like any other error
    case EINVAL: return invalid_argument_code();
#endif
    case EMFILE:
    case ENFILE: return error_too_many_open_files;
    case EACCES:
    case EPERM:
    case EROFS:
#ifdef ENOTCAPABLE  // WASI: a name that leads out of the directories lent
    case ENOTCAPABLE:
#endif
    case EISDIR: return error_access_denied;
#ifdef EDQUOT  // not in the C runtime of Windows
    case EDQUOT:
#endif
    case ENOSPC: return error_disk_full;
    default: return other_error_code(err);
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
  end_failed_run(code, line, n);
}
