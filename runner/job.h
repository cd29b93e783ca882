// One job of the runner: a tool run once in a folder inside this process,
// as `cd FOLDER && TOOL` would run it as a program.
//
// A job starts from a fresh record, Job{}, all zeros as a program's tables
// are when it starts, and opens its files in its folder (taskio/job.h, which
// job.cc answers for the runner).  A failing statement of the tool ends the
// job where it stands: end_failed_job keeps the failure line, closes the
// files the job still has open without writing what waits in their buffers,
// as a program's exit loses them, and jumps back to run_in_scope with
// longjmp.  The frames it leaves are the tool's and taskio's, plain C++ with
// nothing to destroy, so nothing is skipped; the next job makes the record
// fresh again.  Each thread runs one job at a time.

#ifndef RUNNER_JOB_H_
#define RUNNER_JOB_H_

#include <setjmp.h>

#include <string>
#include <type_traits>

// No program exits with 1, which is what `cd` gives for a folder it cannot
// enter: a job whose folder cannot be entered ends with it.
constexpr int status_not_entered = 1;

struct JobResult {
  int status;  // the program's exit status, or status_not_entered
  // The program's failure line without its CR LF, or why the folder could
  // not be entered; empty for status 0.
  std::string failure;
};

// What the taskio calls of the job running on this thread find: its folder,
// the files it has open, and where a failure goes back to.
struct JobScope {
#ifdef _WIN32
  std::string folder;  // joined to each file name, as Windows has no openat
#else
  int folder_fd;  // each file name is opened relative to it
#endif
  int open_fds[2];  // a tool has one task file open at a time
  int open_count;
  jmp_buf stop;
  int code;  // 0, or the status of the failure that ended the job
  char line[40];
  int line_length;
};

// Opens `folder` for a job on this thread.  Returns false, with result set
// to status_not_entered and the reason, when `cd` could not enter it.
bool enter_folder(JobScope& scope, const char* folder, JobResult& result);

// Ends the job of `scope`: closes what it left open and the folder, and
// sets result from its failure, if any.
void leave_folder(JobScope& scope, JobResult& result);

// Runs tool_main on `job`, made fresh, inside `scope`, which enter_folder
// set up.  Returns when the tool returns or a failure jumps back here.  The
// scope is the caller's, so nothing local to this frame changes between
// setjmp and longjmp.
template <class Job>
void run_in_scope(JobScope& scope, void (*tool_main)(Job&), Job& job) {
  if (setjmp(scope.stop) == 0) {
    job = Job{};
    tool_main(job);
  }
}

// Runs tool_main on `job`, made fresh, in `folder`.
template <class Job>
JobResult run_job(void (*tool_main)(Job&), Job& job, const char* folder) {
  static_assert(std::is_trivially_copyable_v<Job>,
                "a record of plain fields, made fresh by assignment");
  JobResult result{0, {}};
  JobScope scope;
  if (!enter_folder(scope, folder, result)) return result;
  run_in_scope(scope, tool_main, job);
  leave_folder(scope, result);
  return result;
}

#endif  // RUNNER_JOB_H_
