// Runs the jobs of one tool over a list of folders, a number of them at
// once, each on a thread of its own with a record of its own; logs each job
// as it ends, shows the progress, and counts the statuses.
//
// The threads take their folders from the list themselves
// (runner/folders.h).  The calling thread watches them: every tick it
// writes the joblog's waiting lines, draws the progress line, ends a job
// that ran past the timeout, and stops the run on a stop signal
// (runner/stop.h) or a failed joblog.  After a first signal no new job
// starts and the running ones finish; after a second the running ones are
// ended as well (runner/job.h): those that have not opened their output at
// once, those that are writing it a moment later, so that an output being
// written is finished if it can be; and should one not end at all, the run
// ends without it within a second.  A job ended so is cut short: it has no
// joblog line, so that a resumed run runs it again.

#ifndef RUNNER_POOL_H_
#define RUNNER_POOL_H_

#include <stdint.h>

#include <string>

#include "runner/folders.h"
#include "runner/joblog.h"
#include "runner/options.h"
#include "runner/report.h"
#include "runner/tools.h"

struct PoolOptions {
  const RunnerTool* tool;
  int jobs;  // at most this many at once, 1 or more
  FolderList* folders;
  uint64_t total;        // the folders when known beforehand, else 0
  JoblogWriter* joblog;  // nullptr for none
  // The folders of the joblog that a resumed run leaves out, and which.
  const LoggedFolders* logged;
  Resume resume;
  int64_t timeout_ms;  // 0 for none
  bool progress;       // draw a progress line on standard error
  size_t stack_size;   // of each thread
  // Told, before any job may have ended, how many threads could be made of
  // those asked for, and the errno of the first that could not; or nullptr.
  void (*on_threads)(int made, int asked, int error);
};

struct RunOutcome {
  StatusCounts counts;      // of the jobs that ended and were logged
  uint64_t skipped_good;    // left out: logged before with status 0
  uint64_t skipped_failed;  // left out: logged before with another
  uint64_t begun;           // jobs started, the cut short ones too
  uint64_t cut_short;       // ended by a second signal, not logged
  int threads;              // the threads that could be made
  int thread_error;         // errno of the first that could not, or 0
  bool out_of_memory;       // a thread ran out, and the run stopped
};

// Runs the jobs.  Returns at once, with threads 0, when no thread can be
// made.  Preconditions: the stop signals are caught (runner/stop.h), and
// the wake handler installed (runner/wake.h).
RunOutcome run_jobs(const PoolOptions& options);

// The progress line: jobs done (of `total` when known, else total 0), jobs
// a second and failures so far.
std::string progress_text(uint64_t done, uint64_t total, double per_second,
                          uint64_t failed);

// The failure field of a job that ran past --timeout of `ms`.
std::string timed_out_text(int64_t ms);

#endif  // RUNNER_POOL_H_
