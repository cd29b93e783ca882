// The failure stop of every tool, and the failure codes of the suite.
//
// A failing run gives one line,
//   Runtime error 106 at 0000:002A.<CR><LF>
// and ends with the code as its status: a program prints the line on
// standard output and exits (taskio/process.h).  The location is the source
// line of the failing statement in the tool's main.cc: a tool stops the run
// only there, and its own readers and writers pass that line on to the taskio
// calls they make, so it is fixed per statement.  Bytes still waiting in an
// output buffer are not written.

#ifndef TASKIO_RUN_ERROR_H_
#define TASKIO_RUN_ERROR_H_

// The place of a failing statement: the source line of the call in the
// tool.  As a default argument, Where::current() takes the caller's line.
struct Where {
  unsigned line_number;
  static constexpr Where current(unsigned line = __builtin_LINE()) {
    return Where{line};
  }
};

// Codes of the task-file rules.
constexpr int error_file_not_found = 2;
constexpr int error_path_not_found = 3;
constexpr int error_too_many_open_files = 4;
constexpr int error_access_denied = 5;
constexpr int error_disk_full = 101;
constexpr int error_invalid_number = 106;

// Codes for input that a tool's tables cannot hold: input that ended before
// the text was complete, and input outside the tool's limits.
constexpr int error_text_unfinished = 100;
constexpr int error_outside_limits = 201;

// Ends the run with the failure line for `code` at `where` and status
// `code`: a program prints the line and exits.  Preconditions:
// 0 < code <= 255.
[[noreturn]] void run_error(int code, Where where = Where::current());

// The failure code for an operating-system error number `err` (errno).
int os_error_code(int err);

// Formats the failure line into `line`, which has room for 40 bytes.
// Returns its length.  Split out of run_error so it can be checked in-process.
int format_error_line(char* line, int code, unsigned location);

#endif  // TASKIO_RUN_ERROR_H_
