// The process of a program: the run is the whole process.  Task files are named
// relative to the current directory, and a failure prints its line on
// standard output and exits, leaving the output file as the last block
// written left it.

#include <fcntl.h>
#include <unistd.h>

#include "taskio/process.h"

#ifdef _WIN32
#include <io.h>
#endif

#ifdef SUITE_COVERAGE
// _exit skips the exit handler that writes the coverage counters.
extern "C" void __gcov_dump();
#endif

int open_task_file(const char* name, int flags) {
  return open(name, flags, 0666);
}

int close_task_file(int fd) { return close(fd); }

void end_failed_run(int code, const char* line, int length) {
#ifdef _WIN32
  // Standard output starts in text mode there, which would write CR CR LF.
  _setmode(STDOUT_FILENO, _O_BINARY);
#endif
  // Nothing is left to report a failed write to: the exit status still
  // carries the code.  The length as unsigned: write takes a size_t on POSIX
  // hosts and an unsigned int on Windows.
  (void)!write(STDOUT_FILENO, line, static_cast<unsigned>(length));
#ifdef SUITE_COVERAGE
  __gcov_dump();
#endif
  _exit(code);  // GCOVR_EXCL_LINE: after the counters are written
}
