// Runs the jobs of one tool over a list of folders, a number of them at
// once, each on a thread of its own with a record of its own; logs each job
// as it ends, shows the progress, and counts the statuses.
//
// The folders come from the arguments, or from standard input as they come
// (runner/folders.h), through a queue of a fixed length, so that a list of
// any length takes the same memory.  Once stop_requested is set, by Ctrl-C,
// no new job starts; the running ones finish, so no output file is left
// half written.

#ifndef RUNNER_POOL_H_
#define RUNNER_POOL_H_

#include <atomic>
#include <string>

#include "runner/report.h"
#include "runner/tools.h"

// Set by the runner's SIGINT handler: start no new job.
extern std::atomic<bool> stop_requested;

struct RunOptions {
  const RunnerTool* tool;
  int jobs;  // at most this many at once, 1 or more
  // The folders from the arguments; none: one a line from standard input,
  // or ending in NUL bytes with input_end '\0'.
  char* const* folders;
  int folder_count;
  char input_end;
  int joblog_fd;  // -1 for no joblog
  bool progress;  // draw a progress line on standard error
};

struct RunOutcome {
  StatusCounts counts;
  uint64_t not_run;  // folders of the arguments left out by a stop
  bool stopped;      // by Ctrl-C or a failure of the runner's own
  int input_error;   // errno of a failed read of standard input, or 0
  int joblog_error;  // errno of a failed write of the joblog, or 0
};

// Runs the jobs.  Preconditions: SIGINT is not blocked on this thread.
RunOutcome run_jobs(const RunOptions& options);

// The progress line: jobs done (of `total` when known, else total 0), jobs
// a second and failures so far.
std::string progress_text(uint64_t done, uint64_t total, double per_second,
                          uint64_t failed);

#endif  // RUNNER_POOL_H_
