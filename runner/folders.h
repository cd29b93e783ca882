// The folders of a run: its arguments, or the names on standard input as
// they come, one a line, each line ending in LF, or with -0 each name
// ending in a NUL byte, as `find -print0` writes them.  A last name without
// its end counts too.  Only one block of input and the names being read
// are held at a time, so a list of any length takes the same memory.
//
// Every worker takes its next folder from the list itself: no thread of
// the run waits for another to hand it one, so a busy machine that holds a
// thread back holds back only that thread's jobs.

#ifndef RUNNER_FOLDERS_H_
#define RUNNER_FOLDERS_H_

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <string>

#ifndef _WIN32
#include <pthread.h>
#endif

// The longest name kept whole.  A longer one is kept cut to one byte more,
// which tells it apart; no folder has such a name.
constexpr size_t max_folder_name = 65536;

struct FolderReader {
  int fd;
  char end;  // '\n' or '\0'
  // A page: a list of any length then touches as much memory as a short one
  // does, and reading it costs one call per some 500 names.
  char block[4096];
  int count = 0;     // bytes in block
  int position = 0;  // next unread byte of block
  bool at_end = false;
  std::string partial;   // the name being read, kept over an interruption
  bool started = false;  // partial holds a name, if only an empty one
};

// The list of a run, taken by many threads at once.
class FolderList {
 public:
  // The `count` folders of `arguments`; none: those of `fd`, ending in
  // `end`.
  FolderList(char* const* arguments, int count, int fd, char end);

  // Gives the next folder.  Returns false when none is left: the list
  // ended, could not be read (error() says why) or was stopped.
  bool next(std::string& folder);

  // Gives no more folders, and wakes a thread that waits for standard
  // input.  From any thread, as often as wanted.
  void stop();

  // The errno of a failed read of standard input, or 0.
  int error() const { return error_.load(); }

 private:
  bool next_read(std::string& folder);

  char* const* arguments_;
  int argument_count_;
  std::atomic<int> next_argument_{0};
  std::atomic<bool> stopped_{false};
  std::atomic<int> error_{0};

  std::mutex reading_;  // one thread reads standard input at a time
  FolderReader reader_;
  // Under wait_lock_: whether the reading thread may wait in read(2) now,
  // for stop() to wake it.
  std::mutex wait_lock_;
  bool waiting_ = false;
#ifndef _WIN32
  pthread_t reader_thread_{};
#endif
};

#endif  // RUNNER_FOLDERS_H_
