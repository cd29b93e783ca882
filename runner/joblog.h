// The joblog of a run, a line per job in the form of runner/report.h:
// written as the jobs end, in blocks of whole lines; and read back, to
// resume a run, into the folders it holds.

#ifndef RUNNER_JOBLOG_H_
#define RUNNER_JOBLOG_H_

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// The lines of the jobs that ended, gathered in memory and written in
// blocks, each line whole, in the order the jobs ended.  A write that fails
// ends the writing: error() keeps its errno, and no later line is written,
// so a joblog is never left with a gap in it.
class JoblogWriter {
 public:
  explicit JoblogWriter(int fd) : fd_(fd) {}

  // Adds a line; writes the lines waiting once they fill a block.
  void add(const std::string& line);
  // Writes the lines waiting.
  void flush();
  // The errno of the failed write, or 0.
  int error() const { return error_.load(); }

 private:
  // Preconditions: lock_ held.
  void write_waiting();

  int fd_;
  std::mutex lock_;
  std::string waiting_;
  std::atomic<int> error_{0};
};

// Writes all of text to fd.  Returns 0, or the errno of the failed write.
int write_all(int fd, std::string_view text);

// The folders that a joblog holds, each with whether its last line gave
// status 0.
class LoggedFolders {
 public:
  void add(std::string folder, bool good) {
    folders_[std::move(folder)] = good;
  }
  // Whether `folder` has a line; `good` is whether its last one gave 0.
  bool find(const std::string& folder, bool& good) const;
  size_t size() const { return folders_.size(); }

 private:
  std::unordered_map<std::string, bool> folders_;
};

// Reads the joblog `fd` from where it stands to its end into `logged`.
// Returns the bytes of its whole lines, which a last line cut short by a
// run that was killed is not; or -1, with `why` saying which line, when a
// line is no joblog line, or with errno set and `why` empty when it cannot
// be read.
int64_t read_joblog(int fd, LoggedFolders& logged, std::string& why);

// Reads the joblog line `line`, without its LF, into the folder it names
// and whether its status is 0.  Returns false when it is no joblog line.
bool read_joblog_line(std::string_view line, std::string& folder, bool& good);

// `escaped`, a folder as the joblog writes it, with its escapes undone.
// Returns false for a backslash that begins none.
bool unescape_folder(std::string_view escaped, std::string& folder);

#endif  // RUNNER_JOBLOG_H_
