#include "runner/pool.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "runner/folders.h"

std::atomic<bool> stop_requested{false};

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t joblog_block = 1 << 16;  // bytes gathered before a write
constexpr auto tick = std::chrono::milliseconds(100);  // progress, joblog

// Writes all of text to fd.  Returns 0, or the errno of the failed write.
int write_all(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written,
                            static_cast<unsigned>(text.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    written += static_cast<size_t>(n);
  }
  return 0;
}

// The joblog: lines gather in memory and go out in blocks, each line whole,
// in the order the jobs ended; the ticker writes what waits every tick.
struct Joblog {
  int fd;
  std::mutex lock;
  std::string waiting;
  int error = 0;

  void add(const std::string& line) {
    const std::lock_guard<std::mutex> hold(lock);
    waiting += line;
    if (waiting.size() >= joblog_block) write_waiting();
  }
  void flush() {
    const std::lock_guard<std::mutex> hold(lock);
    write_waiting();
  }
  // Preconditions: lock held.
  void write_waiting() {
    if (error == 0 && !waiting.empty()) error = write_all(fd, waiting);
    waiting.clear();
  }
};

// The folders read from standard input on their way to the workers: a ring
// of a fixed number of names, made at the start, so that its memory is the
// same however long the list.
class FolderQueue {
 public:
  explicit FolderQueue(size_t capacity) : names_(capacity) {}

  // Waits for room, once the queue is full until half of it is free.
  // Returns false once stopped.  `name` is left empty.
  bool push(std::string& name) {
    std::unique_lock<std::mutex> hold(lock_);
    if (count_ == names_.size()) {
      not_full_.wait(hold,
                     [&] { return stopped_ || count_ <= names_.size() / 2; });
    }
    if (stopped_) return false;
    std::string& slot = names_[(first_ + count_) % names_.size()];
    slot.swap(name);
    name.clear();
    count_++;
    not_empty_.notify_one();
    return true;
  }
  // Waits for a name.  Returns false once stopped, or closed and empty.
  bool pop(std::string& name) {
    std::unique_lock<std::mutex> hold(lock_);
    not_empty_.wait(hold, [&] { return stopped_ || closed_ || count_ > 0; });
    if (stopped_ || count_ == 0) return false;
    name.swap(names_[first_]);
    first_ = (first_ + 1) % names_.size();
    count_--;
    // The reader waits for half the queue to be free, not for one place, so
    // that it is woken once for many names rather than once for each.
    if (count_ == names_.size() / 2) not_full_.notify_one();
    return true;
  }
  // No more names will come.
  void close() {
    const std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
    not_empty_.notify_all();
  }
  // The names waiting are dropped, and no more are taken.
  void stop() {
    const std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
    count_ = 0;
    not_empty_.notify_all();
    not_full_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable not_empty_;
  std::condition_variable not_full_;
  std::vector<std::string> names_;
  size_t first_ = 0;  // the oldest name waiting
  size_t count_ = 0;  // names waiting
  bool closed_ = false;
  bool stopped_ = false;
};

struct Pool {
  const RunOptions& options;
  FolderQueue queue;
  Joblog joblog;
  std::atomic<int> next_argument{0};  // of options.folders
  std::atomic<bool> stopping{false};
  std::atomic<uint64_t> counts[256] = {};
  std::atomic<uint64_t> done{0};
  std::atomic<uint64_t> failed{0};
  Clock::time_point start = Clock::now();

  explicit Pool(const RunOptions& o)
      : options(o),
        queue(static_cast<size_t>(o.jobs) * 64),
        joblog{o.joblog_fd, {}, {}} {}

  void stop() {
    stopping = true;
    queue.stop();
  }
  // The next folder of the list.  Returns false when none is left to run.
  bool next_folder(std::string& folder) {
    if (stopping || stop_requested) return false;
    if (options.folder_count == 0) return queue.pop(folder);
    const int i = next_argument++;
    if (i >= options.folder_count) return false;
    folder = options.folders[i];
    return true;
  }
};

// A name with a NUL byte in it names no folder; opened as it stands, it
// would name the folder of the bytes before the NUL.
JobResult nul_in_name() {
  return {status_not_entered,
          "cannot enter the folder: its name holds a NUL byte"};
}

void work(Pool& pool) {
  const FolderJob job = pool.options.tool->new_worker();
  std::string folder;
  while (pool.next_folder(folder)) {
    const Clock::time_point start = Clock::now();
    const JobResult result = folder.find('\0') == std::string::npos
                                 ? job(folder.c_str())
                                 : nul_in_name();
    const std::chrono::duration<double> seconds = Clock::now() - start;
    pool.counts[result.status & 255]++;
    if (result.status != 0) pool.failed++;
    pool.done++;
    if (pool.options.joblog_fd >= 0) {
      pool.joblog.add(joblog_line(folder, result, seconds.count()));
    }
  }
}

void draw_progress(Pool& pool) {
  const std::chrono::duration<double> elapsed = Clock::now() - pool.start;
  const uint64_t done = pool.done;
  const double per_second =
      elapsed.count() > 0 ? static_cast<double>(done) / elapsed.count() : 0;
  // Back to the line's start, and the rest of the line cleared.
  std::string line = "\r";
  line += progress_text(done, static_cast<uint64_t>(pool.options.folder_count),
                        per_second, pool.failed);
  line += "\033[K";
  (void)write_all(STDERR_FILENO, line);
}

// Every tick until `finished`: a stop asked for by Ctrl-C or a failed joblog
// goes to the pool, the joblog's waiting lines go out, and the progress line
// is drawn again.
void run_ticker(Pool& pool, std::mutex& lock, std::condition_variable& wake,
                const bool& finished) {
  std::unique_lock<std::mutex> hold(lock);
  while (!finished) {
    wake.wait_for(hold, tick);
    if (stop_requested && !pool.stopping) pool.stop();
    pool.joblog.flush();
    if (pool.joblog.error != 0 && !pool.stopping) pool.stop();
    if (pool.options.progress) draw_progress(pool);
  }
}

// Reads the folders of standard input into the queue until they end, the
// pool stops, or the input fails.  Returns 0, or the errno of the failure.
int feed_queue(Pool& pool) {
  FolderReader reader{0, pool.options.input_end, {}, 0, 0, false, {}, false};
  std::string name;
  for (;;) {
    switch (read_folder(reader, name)) {
      case FolderRead::name:
        if (!pool.queue.push(name)) return 0;
        break;
      case FolderRead::end: return 0;
      case FolderRead::interrupted:
        if (!stop_requested) break;  // another signal: read on
        pool.stop();
        return 0;
      case FolderRead::failed: return errno;
    }
  }
}

}  // namespace

std::string progress_text(uint64_t done, uint64_t total, double per_second,
                          uint64_t failed) {
  char text[128];
  if (total != 0) {
    snprintf(text, sizeof text, "%llu of %llu jobs, %.0f jobs/s, %llu failed",
             static_cast<unsigned long long>(done),
             static_cast<unsigned long long>(total), per_second,
             static_cast<unsigned long long>(failed));
  } else {
    snprintf(text, sizeof text, "%llu jobs, %.0f jobs/s, %llu failed",
             static_cast<unsigned long long>(done), per_second,
             static_cast<unsigned long long>(failed));
  }
  return text;
}

RunOutcome run_jobs(const RunOptions& options) {
  Pool pool(options);
  RunOutcome outcome{};

  // Ctrl-C goes to this thread alone, which is the one that may wait in a
  // read of standard input: the threads started here block it.
#ifndef _WIN32
  sigset_t interrupt, before;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, &before);
#endif
  std::vector<std::thread> workers;
  workers.reserve(static_cast<size_t>(options.jobs));
  for (int i = 0; i < options.jobs; i++)
    workers.emplace_back(work, std::ref(pool));
  std::mutex ticker_lock;
  std::condition_variable ticker_wake;
  bool finished = false;
  std::thread ticker(run_ticker, std::ref(pool), std::ref(ticker_lock),
                     std::ref(ticker_wake), std::cref(finished));
#ifndef _WIN32
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif

  if (options.folder_count == 0) {
    outcome.input_error = feed_queue(pool);
    if (outcome.input_error != 0) pool.stop();
    pool.queue.close();
  }
  for (std::thread& worker : workers) worker.join();
  {
    const std::lock_guard<std::mutex> hold(ticker_lock);
    finished = true;
    ticker_wake.notify_all();
  }
  ticker.join();
  pool.joblog.flush();
  if (options.progress) {
    draw_progress(pool);
    (void)write_all(STDERR_FILENO, "\n");
  }

  for (int s = 0; s < 256; s++) outcome.counts.counts[s] = pool.counts[s];
  outcome.stopped = pool.stopping || stop_requested;
  outcome.joblog_error = pool.joblog.error;
  if (options.folder_count > 0) {
    outcome.not_run = static_cast<uint64_t>(options.folder_count) - pool.done;
  }
  return outcome;
}
