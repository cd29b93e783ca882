// The process of an explain entry: the run is the whole process, as a program's
// (taskio/process.cc), but a failure lets the entry write its explanation
// file first (explain_stopped), and then ends the run as the tool's own
// failure would, with its line and status.

#include <fcntl.h>
#include <unistd.h>

#include "taskio/explain_file.h"
#include "taskio/process.h"

#ifdef _WIN32
#include <io.h>
#endif

#ifdef SUITE_COVERAGE
// _exit skips the exit handler that writes the coverage counters.
extern "C" void __gcov_dump();
#endif

namespace {

// The failure that stopped the run, kept while the file is written: a
// failure of the file's own ends the run with it instead.
int stop_code = 0;
char stop_line[40];
int stop_length = 0;

}  // namespace

int open_task_file(const char* name, int flags) {
  return open(name, flags, 0666);
}

int close_task_file(int fd) { return close(fd); }

void end_failed_run(int code, const char* line, int length) {
  if (stop_code == 0) {
    stop_code = code;
    stop_length = length < 40 ? length : 40;
    for (int i = 0; i < stop_length; i++) stop_line[i] = line[i];
    explain_stopped(code);
  }
#ifdef _WIN32
  // Standard output starts in text mode there, which would write CR CR LF.
  _setmode(STDOUT_FILENO, _O_BINARY);
#endif
  (void)!write(STDOUT_FILENO, stop_line, static_cast<unsigned>(stop_length));
#ifdef SUITE_COVERAGE
  __gcov_dump();
#endif
  _exit(stop_code);  // GCOVR_EXCL_LINE: after the counters are written
}
