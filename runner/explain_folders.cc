#include "runner/explain_folders.h"

#include <errno.h>

#include <map>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "runner/joblog.h"

namespace {

// Bytes of lines held before they are written: one write call for some
// hundred lines.
constexpr size_t output_block = 16384;

// The lines of the folders explained, written in the order of the list:
// a line whose turn has not come waits until the lines before it are in.
class OrderedLines {
 public:
  OrderedLines(int fd, FolderList& folders) : fd_(fd), folders_(folders) {}

  // The next folder of the list and its place in it.  Returns false when
  // the list has none left.
  bool take(std::string& folder, uint64_t& place) {
    const std::lock_guard<std::mutex> hold(taking_);
    if (!folders_.next(folder)) return false;
    place = taken_++;
    return true;
  }

  // Puts in the line of the folder at `place`.
  void put(uint64_t place, std::string line, bool clean) {
    const std::lock_guard<std::mutex> hold(lock_);
    waiting_.emplace(place, std::move(line));
    not_clean_ += clean ? 0 : 1;
    for (auto next = waiting_.begin();
         next != waiting_.end() && next->first == written_;
         next = waiting_.erase(next)) {
      block_ += next->second;
      written_++;
    }
    if (block_.size() >= output_block) write_block();
  }

  // Takes no more folders once a thread ran out of memory.
  // GCOVR_EXCL_START: memory that runs out, which no test can make happen
  void out_of_memory() {
    const std::lock_guard<std::mutex> hold(lock_);
    out_of_memory_ = true;
    folders_.stop();
  }
  // GCOVR_EXCL_STOP

  // Writes what is held.  Returns the counts of the run.
  ExplainOutcome finish() {
    const std::lock_guard<std::mutex> hold(lock_);
    write_block();
    return ExplainOutcome{written_, not_clean_, error_, 0, 0, out_of_memory_};
  }

 private:
  // Preconditions: lock_ held.
  void write_block() {
    if (error_ == 0 && !block_.empty()) {
      error_ = write_all(fd_, block_);
      if (error_ != 0) folders_.stop();
    }
    block_.clear();
  }

  const int fd_;
  FolderList& folders_;
  std::mutex taking_;
  uint64_t taken_ = 0;
  std::mutex lock_;
  std::map<uint64_t, std::string> waiting_;  // by place
  uint64_t written_ = 0;                     // lines put in block_ so far
  uint64_t not_clean_ = 0;
  std::string block_;
  int error_ = 0;
  bool out_of_memory_ = false;
};

// Explains folders from the list until none is left, on a worker of its
// own.
void explain_each(const ExplainRun& run, OrderedLines& lines) {
  FolderExplainer explainer = run.tool->new_worker();
  std::string name;
  std::string folder;
  uint64_t place = 0;
  while (lines.take(name, place)) {
    if (run.escaped && !unescape_folder(name, folder)) {
      lines.put(place, not_escaped_line(name), false);
      continue;
    }
    const std::string& path = run.escaped ? folder : name;
    const FolderExplanation said = explainer(path.c_str());
    lines.put(place, line_of(path, said), said.status == 0);
  }
}

// One thread's part of the run.  Memory that runs out ends the taking of
// folders, and the run says so, rather than end the process.
void explain_some(const ExplainRun& run, OrderedLines& lines) {
  try {
    explain_each(run, lines);
    // GCOVR_EXCL_START: as out_of_memory()
  } catch (const std::bad_alloc&) {
    lines.out_of_memory();
  }
  // GCOVR_EXCL_STOP
}

}  // namespace

std::string line_of(const std::string& folder, const FolderExplanation& said) {
  // A stop's line names the folder already; a clean run's sentence does not.
  // GCOVR_EXCL_BR_START: the clean-up of the arms' temporaries
  return (said.status == 0 ? folder + ": " + said.text : said.text) + "\n";
  // GCOVR_EXCL_BR_STOP
}

std::string not_escaped_line(const std::string& escaped) {
  return escaped + ": no folder's name as a joblog writes it\n";
}

ExplainOutcome explain_folders(const ExplainRun& run) {
  OrderedLines lines(run.out_fd, *run.folders);
  std::vector<std::thread> threads;
  int thread_error = 0;
  for (int i = 0; i < run.jobs; i++) {
    try {
      threads.emplace_back(explain_some, std::cref(run), std::ref(lines));
      // GCOVR_EXCL_BR_START: any other exception is memory that runs out,
      // which passes on
    } catch (const std::system_error& e) {
      // GCOVR_EXCL_BR_STOP
      thread_error = e.code().value();
      break;
    }
  }
  run.on_threads(static_cast<int>(threads.size()), run.jobs, thread_error);
  for (std::thread& thread : threads) thread.join();
  ExplainOutcome outcome = lines.finish();
  outcome.threads = static_cast<int>(threads.size());
  outcome.thread_error = thread_error;
  return outcome;
}
