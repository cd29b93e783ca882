// The runner's side of taskio/process.h: a job's files are opened in its
// folder, and a failure ends the job, not the process.

#include "runner/job.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runner/guard.h"
#include "runner/wake.h"
#include "taskio/process.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The job running on this thread, between enter_folder and leave_folder.
thread_local JobScope* current_scope = nullptr;

// The text of an error number: strerror's static text, copied while no
// other thread can call strerror.
std::string error_text(int err) {
  static std::mutex strerror_lock;
  const std::lock_guard<std::mutex> hold(strerror_lock);
  return strerror(err);
}

bool not_entered(int err, JobResult& result) {
  result.status = status_not_entered;
  result.failure = "cannot enter the folder: " + error_text(err);
  return false;
}

#ifdef _WIN32
// The error number cd gives for a folder that GetFileAttributes could not
// look at.
int attributes_error() {
  switch (GetLastError()) {
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return ENOENT;
  }
}
#endif

#ifndef _WIN32
// Opens `folder` as cd would enter it: O_PATH asks for no right to list
// it, which cd does not need either; entering it needs the right to
// search it, which cd checks and the test of "." below too.  As root, the
// guard's way.
bool open_folder(JobScope& scope, const char* folder, JobResult& result) {
  std::string refused;
  scope.folder_fd = guard_on() ? open_guarded_folder(folder, refused)
                               : open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (scope.folder_fd < 0) {
    if (refused.empty()) return not_entered(errno, result);
    result.status = status_not_entered;
    result.failure = "cannot enter the folder: " + refused +
                     " is a link in a folder that another user may write";
    return false;
  }
  if (faccessat(scope.folder_fd, ".", X_OK, AT_EACCESS) != 0) {
    const int err = errno;
    close(scope.folder_fd);
    return not_entered(err, result);
  }
  scope.guarded = guard_on() && others_may_write(scope.folder_fd);
  return true;
}
#endif

// Replaces each descriptor the job has open by one that fails every read
// and write.  Preconditions: scope.lock held.
void disarm_files(JobScope& scope) {
#ifdef _WIN32
  (void)scope;  // no such descriptor there: a job ends at its next open
#else
  for (int i = 0; i < scope.open_count; i++) {
    dup3(scope.folder_fd, scope.open_fds[i], O_CLOEXEC);
  }
#endif
}

// True when another thread ended the job of `scope`; errno is then EINTR.
bool ended_by_another(JobScope& scope) {
  const std::lock_guard<std::mutex> hold(scope.lock);
  // GCOVR_EXCL_START: a job ended between a read and its next open, a
  // window no test can hit on purpose
  if (scope.ended == JobEnd::none) return false;
  errno = EINTR;
  return true;
  // GCOVR_EXCL_STOP
}

}  // namespace

void open_scope(JobScope& scope) {
#ifndef _WIN32
  scope.thread = pthread_self();
#endif
  scope.open_count = 0;
  const std::lock_guard<std::mutex> hold(scope.lock);
  scope.running = false;
  scope.number = 0;
  scope.ended = JobEnd::none;
}

void begin_job(JobScope& scope) {
  const std::lock_guard<std::mutex> hold(scope.lock);
  scope.running = true;
  scope.started = JobClock::now();
  scope.number++;
  scope.ended = JobEnd::none;
  scope.writing = false;
}

bool enter_folder(JobScope& scope, const char* folder, JobResult& result) {
  scope.code = 0;
  scope.line_length = 0;
  scope.refused = nullptr;
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesA(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return not_entered(attributes_error(), result);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return not_entered(ENOTDIR, result);
  }
  scope.folder = folder;
  if (!scope.folder.empty() && scope.folder.back() != '/' &&
      scope.folder.back() != '\\') {
    scope.folder += '/';
  }
#else
  if (!open_folder(scope, folder, result)) return false;
#endif
  current_scope = &scope;
  return true;
}

void leave_folder(JobScope& scope, JobResult& result) {
  current_scope = nullptr;
  // Only a failure leaves a file open; its buffer was never written.  The
  // descriptors are taken off the list under the lock, so that end_job
  // never replaces a number that another job has since been given.
  int left[2];
  int count;
  {
    const std::lock_guard<std::mutex> hold(scope.lock);
    count = scope.open_count;
    for (int i = 0; i < count; i++) left[i] = scope.open_fds[i];
    scope.open_count = 0;
  }
  for (int i = 0; i < count; i++) close(left[i]);
#ifndef _WIN32
  close(scope.folder_fd);
#endif
  if (scope.code != 0) {
    result.status = scope.code;
    // The line without its CR LF.
    result.failure.assign(scope.line,
                          static_cast<size_t>(scope.line_length - 2));
  }
  if (scope.refused != nullptr) {
    result.status = status_not_entered;
    result.failure = std::string("refused: ") + scope.refused +
                     " is a link, in a folder that another user may write";
  }
}

JobEnd finish_job(JobScope& scope) {
  const std::lock_guard<std::mutex> hold(scope.lock);
  scope.running = false;
  return scope.ended;
}

JobState job_state(JobScope& scope) {
  const std::lock_guard<std::mutex> hold(scope.lock);
  return {scope.running, scope.writing, scope.started, scope.number,
          scope.ended};
}

void end_job(JobScope& scope, uint64_t number, JobEnd why) {
  const std::lock_guard<std::mutex> hold(scope.lock);
  // A job that ended meanwhile, a window no test can hit on purpose.
  if (!scope.running || scope.number != number) return;  // GCOVR_EXCL_BR_LINE
  // GCOVR_EXCL_BR_START: a job still running a tick after it was ended,
  // which the threads' timing decides
  if (scope.ended == JobEnd::none) {
    // GCOVR_EXCL_BR_STOP
    scope.ended = why;
    disarm_files(scope);
  }
#ifndef _WIN32
  wake_thread(scope.thread);
#endif
}

int open_task_file(const char* name, int flags) {
  JobScope& scope = *current_scope;
  // Before the open too: an output it would empty stays as it was.
  if (ended_by_another(scope)) return -1;  // GCOVR_EXCL_BR_LINE: as above
#ifdef _WIN32
  const std::string path = scope.folder + name;
  int fd = open(path.c_str(), flags, 0666);
#else
  int fd = scope.guarded ? open_guarded_file(scope.folder_fd, name, flags)
                         : openat(scope.folder_fd, name, flags, 0666);
  if (fd < 0 && errno == ELOOP && scope.guarded) scope.refused = name;
#endif
  if (fd < 0) return fd;
  const std::lock_guard<std::mutex> hold(scope.lock);
  // A job that another thread ended opens nothing more; and a tool keeps
  // one task file open at a time, so should one ever ask for a third, it
  // is refused as a program out of descriptors would be.
  // GCOVR_EXCL_START: an end since the look above, a window no test can
  // hit on purpose, or a third file, which no tool opens
  if (scope.ended != JobEnd::none || scope.open_count == 2) {
    close(fd);
    errno = scope.ended != JobEnd::none ? EINTR : EMFILE;
    return -1;
  }
  // GCOVR_EXCL_STOP
  scope.open_fds[scope.open_count++] = fd;
  if ((flags & O_ACCMODE) != O_RDONLY) scope.writing = true;
  return fd;
}

int close_task_file(int fd) {
  JobScope& scope = *current_scope;
  {
    // Forgotten first, under the lock: the descriptor is gone even when
    // close fails, and end_job no longer touches its number.
    const std::lock_guard<std::mutex> hold(scope.lock);
    // GCOVR_EXCL_BR_START: a tool closes only the files it opened
    for (int i = 0; i < scope.open_count; i++) {
      if (scope.open_fds[i] == fd) {
        // GCOVR_EXCL_BR_STOP
        scope.open_fds[i] = scope.open_fds[--scope.open_count];
        break;
      }
    }
  }
  return close(fd);
}

void end_failed_run(int code, const char* line, int length) {
  JobScope& scope = *current_scope;
  scope.code = code;
  scope.line_length = length < 40 ? length : 40;
  memcpy(scope.line, line, static_cast<size_t>(scope.line_length));
  longjmp(scope.stop, 1);
}
