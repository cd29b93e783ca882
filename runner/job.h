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
// fresh again.  Each thread runs one job at a time, in a scope of its own
// that lives as long as the thread.
//
// Another thread may end a running job (end_job): for a timeout, or for a
// second Ctrl-C.  A thread cannot be stopped safely from outside, so the
// job is made to fail where it stands: each descriptor it has open is
// replaced by one that fails every read and write (its folder's, opened
// with O_PATH), it may open no more files, and a call that waits (a read
// of a FIFO, the open of one) is woken by a signal (runner/wake.h).  Its
// next read or write fails, and the tool stops through its own failure
// path, leaving the blocks it wrote before, as a program stopped at that
// point would.
//
// Run as root, the runner enters the folders and opens their task files
// following no symbolic link that another user could have planted
// (runner/guard.h): a job in such a folder fails instead, with status 1.

#ifndef RUNNER_JOB_H_
#define RUNNER_JOB_H_

#include <setjmp.h>
#include <stdint.h>

#include <chrono>
#include <mutex>
#include <string>
#include <type_traits>

#ifndef _WIN32
#include <pthread.h>
#endif

// No program exits with 1, which is what `cd` gives for a folder it cannot
// enter: a job whose folder cannot be entered ends with it, and so does one
// that the root's guard refuses.
constexpr int status_not_entered = 1;

// No program gives 143 either: it is what a shell shows for a program that
// SIGTERM ended, as timeout(1) ends one (timeout --preserve-status).  A job
// that ran past --timeout ends with it.
constexpr int status_timed_out = 143;

struct JobResult {
  int status;  // the program's exit status, or one of the runner's above
  // The program's failure line without its CR LF, or why the folder could
  // not be entered; empty for status 0.
  std::string failure;
};

// Why another thread ended a job.
enum class JobEnd {
  none,       // it ran to its end
  timed_out,  // it ran past --timeout
  cut_short,  // the run was stopped by a second signal
};

using JobClock = std::chrono::steady_clock;

// What the taskio calls of the job running on this thread find: its folder,
// the files it has open, and where a failure goes back to; and what another
// thread sees of it, under `lock`.
struct JobScope {
#ifdef _WIN32
  std::string folder;  // joined to each file name, as Windows has no openat
#else
  int folder_fd;     // each file name is opened relative to it
  bool guarded;      // its task files are opened following no link
  pthread_t thread;  // the thread that runs the scope's jobs
#endif
  int open_fds[2];  // a tool has one task file open at a time
  int open_count = 0;
  bool writing = false;  // one of open_fds is the output, under `lock`
  jmp_buf stop;
  int code;  // 0, or the status of the failure that ended the job
  char line[40];
  int line_length;
  const char* refused;  // why the guard refused a task file, or nullptr

  // Under `lock`: whether a job runs, since when, which one, and whether
  // another thread ended it.
  // Set here, as another thread may look before the scope's own thread
  // has opened it.
  std::mutex lock;
  bool running = false;
  JobClock::time_point started;
  uint64_t number = 0;  // counts the scope's jobs
  JobEnd ended = JobEnd::none;
};

// Makes `scope` ready for the jobs of the calling thread.
void open_scope(JobScope& scope);

// Starts a job in `scope`: from now on another thread may end it.
void begin_job(JobScope& scope);

// Opens `folder` for the job.  Returns false, with result set to
// status_not_entered and the reason, when `cd` could not enter it, or the
// guard refused it.
bool enter_folder(JobScope& scope, const char* folder, JobResult& result);

// Closes what the job left open and its folder, and sets result from its
// failure, if any.
void leave_folder(JobScope& scope, JobResult& result);

// Ends the job of `scope`.  Returns whether another thread ended it.
JobEnd finish_job(JobScope& scope);

// What another thread sees of a scope's job, at one moment.
struct JobState {
  bool running;
  bool writing;  // its output is open
  JobClock::time_point started;
  uint64_t number;
  JobEnd ended;
};

JobState job_state(JobScope& scope);

// Ends the job `number` of `scope`, if it still runs, for `why`; wakes it
// again if it was ended already and waits in a call.  From any thread but
// the scope's own.
void end_job(JobScope& scope, uint64_t number, JobEnd why);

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

// Runs tool_main on `job`, made fresh, in `folder`, in `scope`.  Returns
// whether another thread ended the job; if one did, `result` is as the
// tool's stop left it.
template <class Job>
JobEnd run_job(void (*tool_main)(Job&), Job& job, JobScope& scope,
               const char* folder, JobResult& result) {
  static_assert(std::is_trivially_copyable_v<Job>,
                "a record of plain fields, made fresh by assignment");
  result.status = 0;
  result.failure.clear();
  begin_job(scope);
  if (enter_folder(scope, folder, result)) {
    run_in_scope(scope, tool_main, job);
    leave_folder(scope, result);
  }
  return finish_job(scope);
}

#endif  // RUNNER_JOB_H_
