#include "runner/pool.h"

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "runner/job.h"
#include "runner/stop.h"

namespace {

using Clock = JobClock;

constexpr auto tick = std::chrono::milliseconds(100);  // progress, joblog
// After a second signal: how long a job that writes its output may go on,
// and how long the run waits for jobs that do not end.
constexpr auto writing_grace = std::chrono::milliseconds(400);
constexpr auto last_wait = std::chrono::milliseconds(800);

struct Pool;

struct Worker {
  Pool* pool;
  pthread_t thread;
  JobScope scope;
  // While it counts and logs a job: the run does not end without the job
  // in both or in neither.
  std::atomic<bool> accounting{false};
};

struct Pool {
  const PoolOptions& options;
  std::unique_ptr<Worker[]> workers;
  int threads = 0;
  std::atomic<bool> stopping{false};  // no new job
  std::atomic<bool> closed{false};    // the run has ended without them
  std::atomic<bool> out_of_memory{false};
  std::atomic<uint64_t> counts[256] = {};
  std::atomic<uint64_t> skipped_good{0};
  std::atomic<uint64_t> skipped_failed{0};
  std::atomic<uint64_t> begun{0};
  std::atomic<uint64_t> done{0};  // logged
  std::atomic<uint64_t> failed{0};
  Clock::time_point start = Clock::now();

  // Under `lock`: the threads that have ended; `wake` tells the watcher.
  std::mutex lock;
  std::condition_variable wake;
  int ended = 0;

  explicit Pool(const PoolOptions& o)
      // GCOVR_EXCL_BR_START: new[]'s, its size checked, its clean-up on a
      // throw
      : options(o), workers(new Worker[static_cast<size_t>(o.jobs)]) {}
  // GCOVR_EXCL_BR_STOP

  void stop() {
    stopping = true;
    options.folders->stop();
  }
};

// True when a resumed run leaves `folder` out; counts it.
bool left_out(Pool& pool, const std::string& folder) {
  const PoolOptions& o = pool.options;
  bool good = false;
  if (o.resume == Resume::none || !o.logged->find(folder, good)) return false;
  if (o.resume == Resume::failed && !good) return false;
  (good ? pool.skipped_good : pool.skipped_failed)++;
  return true;
}

// The result of a job whose name names no folder, or false when it may.
// A name with a NUL byte in it would name the folder of the bytes before
// the NUL; one cut at max_folder_name names none.
bool unusable_name(const std::string& folder, JobResult& result) {
  if (folder.size() > max_folder_name) {
    result = {status_not_entered,
              "cannot enter the folder: its name is longer than " +
                  std::to_string(max_folder_name) +
                  " bytes, and the joblog holds the first " +
                  std::to_string(max_folder_name)};
    return true;
  }
  if (folder.find('\0') != std::string::npos) {
    result = {status_not_entered,
              "cannot enter the folder: its name holds a NUL byte"};
    return true;
  }
  return false;
}

// Counts and logs a job that ended, unless the run has ended without it.
void account(Worker& worker, const std::string& folder, const JobResult& result,
             double seconds) {
  Pool& pool = *worker.pool;
  // Set before `closed` is looked at, as the watcher sets `closed` before it
  // looks at `accounting`: one of the two sees the other.
  worker.accounting = true;
  // GCOVR_EXCL_START: a job that ends as a run that lost a job ends, a
  // window no test can hit on purpose
  if (pool.closed) {
    worker.accounting = false;
    return;
  }
  // GCOVR_EXCL_STOP
  pool.counts[result.status & 255]++;
  if (result.status != 0) pool.failed++;
  pool.done++;
  if (pool.options.joblog != nullptr) {
    const size_t shown =
        folder.size() < max_folder_name ? folder.size() : max_folder_name;
    pool.options.joblog->add(joblog_line(
        std::string_view(folder).substr(0, shown), result, seconds));
  }
  worker.accounting = false;
}

void run_worker(Worker& worker) {
  Pool& pool = *worker.pool;
  const FolderJob job = pool.options.tool->new_worker();
  std::string folder;
  JobResult result{0, {}};
  // A stop signal is seen here at once, the watcher's stop a tick later.
  while (!pool.stopping && stop_count() == 0 &&
         pool.options.folders->next(folder)) {
    if (left_out(pool, folder)) continue;
    pool.begun++;
    const Clock::time_point start = Clock::now();
    JobEnd ended = JobEnd::none;
    if (!unusable_name(folder, result)) {
      ended = job(worker.scope, folder.c_str(), result);
    }
    const std::chrono::duration<double> seconds = Clock::now() - start;
    if (ended == JobEnd::cut_short) continue;  // not logged: run it again
    if (ended == JobEnd::timed_out) {
      result = {status_timed_out, timed_out_text(pool.options.timeout_ms)};
    }
    account(worker, folder, result, seconds.count());
  }
}

void* work(void* argument) {
  Worker& worker = *static_cast<Worker*>(argument);
  Pool& pool = *worker.pool;
  open_scope(worker.scope);
  // Memory runs out only between jobs, where the runner's own strings are
  // made: then no job has a file open, and the run stops as on a signal.
  try {
    run_worker(worker);
    // GCOVR_EXCL_START: memory that runs out, which no test can make happen
    // here
  } catch (const std::bad_alloc&) {
    worker.accounting = false;
    pool.out_of_memory = true;
    pool.stop();
  }
  // GCOVR_EXCL_STOP
  const std::lock_guard<std::mutex> hold(pool.lock);
  pool.ended++;
  pool.wake.notify_all();
  return nullptr;
}

// Makes up to options.jobs threads.  Returns the errno of the first that
// could not be made, or 0.
int start_workers(Pool& pool) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, pool.options.stack_size);
  // The stop signals go to the watching thread alone.
  block_stop_signals(true);
  int error = 0;
  for (int i = 0; i < pool.options.jobs; i++) {
    Worker& worker = pool.workers[static_cast<size_t>(i)];
    worker.pool = &pool;
    error = pthread_create(&worker.thread, &attributes, work, &worker);
    if (error != 0) break;
    pool.threads++;
  }
  block_stop_signals(false);
  pthread_attr_destroy(&attributes);
  return error;
}

// Draws the progress line; not at all when memory has run out, as the
// watcher must go on watching.
void draw_progress(Pool& pool) {
  const std::chrono::duration<double> elapsed = Clock::now() - pool.start;
  const uint64_t done = pool.done;
  const double per_second =
      // GCOVR_EXCL_BR_START: a progress line is drawn a tick after the start
      elapsed.count() > 0 ? static_cast<double>(done) / elapsed.count() : 0;
  // GCOVR_EXCL_BR_STOP
  try {
    // Back to the line's start, and the rest of the line cleared.
    std::string line = "\r";
    line += progress_text(done, pool.options.total, per_second, pool.failed);
    line += "\033[K";
    (void)write_all(STDERR_FILENO, line);
    // GCOVR_EXCL_START: as in work()
  } catch (const std::bad_alloc&) {
  }
  // GCOVR_EXCL_STOP
}

// The watcher's look at the running jobs: one past the timeout is ended,
// and after a second signal at `hard_stop` every one, those writing their
// output a moment later; one ended already is woken again, should it wait.
void watch_jobs(Pool& pool, Clock::time_point now,
                const Clock::time_point* hard_stop) {
  const auto timeout = std::chrono::milliseconds(pool.options.timeout_ms);
  for (int i = 0; i < pool.threads; i++) {
    JobScope& scope = pool.workers[static_cast<size_t>(i)].scope;
    const JobState state = job_state(scope);
    if (!state.running) continue;
    JobEnd why = state.ended;
    // GCOVR_EXCL_BR_START: a job still running a tick after it was ended,
    // which the threads' timing decides
    if (why == JobEnd::none && pool.options.timeout_ms > 0 &&
        now - state.started >= timeout) {
      // GCOVR_EXCL_BR_STOP
      why = JobEnd::timed_out;
    }
    // GCOVR_EXCL_BR_START: a job writing its output at a second signal, a
    // window no test can hit on purpose
    if (why == JobEnd::none && hard_stop != nullptr &&
        (!state.writing || now - *hard_stop >= writing_grace)) {
      // GCOVR_EXCL_BR_STOP
      why = JobEnd::cut_short;
    }
    if (why != JobEnd::none) end_job(scope, state.number, why);
  }
}

// Watches the workers until they have all ended, or until, after a second
// signal, the last wait is over.  Returns false in that case.
bool watch(Pool& pool) {
  Clock::time_point hard_stop{};
  bool hard = false;
  std::unique_lock<std::mutex> hold(pool.lock);
  while (pool.ended < pool.threads) {
    pool.wake.wait_for(hold, tick);
    if (pool.ended == pool.threads) break;
    hold.unlock();
    const Clock::time_point now = Clock::now();
    const bool failed =
        pool.options.joblog != nullptr && pool.options.joblog->error() != 0;
    // Asked again every tick: the thread that reads standard input may
    // have gone back to waiting just after the last time.
    // GCOVR_EXCL_BR_START: which comes first, and whether a tick falls
    // between the second signal and the end, is the threads'
    if (stop_count() > 0 || failed || pool.stopping) pool.stop();
    if (stop_count() > 1 && !hard) {
      // GCOVR_EXCL_BR_STOP
      hard = true;
      hard_stop = now;
    }
    watch_jobs(pool, now, hard ? &hard_stop : nullptr);
    if (pool.options.joblog != nullptr) pool.options.joblog->flush();
    if (pool.options.progress) draw_progress(pool);
    // GCOVR_EXCL_BR_START: a job that no signal ends, which only a wait of
    // the kernel's that nothing interrupts makes
    if (hard && now - hard_stop >= last_wait) return false;
    // GCOVR_EXCL_BR_STOP
    hold.lock();
  }
  return true;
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

std::string timed_out_text(int64_t ms) {
  char text[64];
  snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
           static_cast<long long>(ms % 1000));
  std::string seconds = text;
  while (seconds.back() == '0') seconds.pop_back();
  if (seconds.back() == '.') seconds.pop_back();
  return "timed out: ran past --timeout " + seconds;
}

RunOutcome run_jobs(const PoolOptions& options) {
  // On the heap, and left there when the run ends without a job that did
  // not end: that job's thread still refers to it.
  auto* pool = new Pool(options);  // GCOVR_EXCL_BR_LINE: as new[]
  RunOutcome outcome{};
  outcome.thread_error = start_workers(*pool);
  outcome.threads = pool->threads;
  if (options.on_threads != nullptr) {  // GCOVR_EXCL_BR_LINE: sisval run's is
    options.on_threads(pool->threads, options.jobs, outcome.thread_error);
  }
  const bool all_ended = watch(*pool);
  pool->closed = true;
  for (int i = 0; i < pool->threads; i++) {
    Worker& worker = pool->workers[static_cast<size_t>(i)];
    // GCOVR_EXCL_START: a job that no signal ends, as in watch()
    if (all_ended) {
      pthread_join(worker.thread, nullptr);
    } else {
      while (worker.accounting) std::this_thread::yield();
    }
    // GCOVR_EXCL_STOP
  }
  if (options.joblog != nullptr) options.joblog->flush();
  // A terminal where no thread could be made: no test has both.
  if (options.progress && pool->threads > 0) {  // GCOVR_EXCL_BR_LINE
    draw_progress(*pool);
    (void)write_all(STDERR_FILENO, "\n");
  }
  for (int s = 0; s < 256; s++) outcome.counts.counts[s] = pool->counts[s];
  outcome.skipped_good = pool->skipped_good;
  outcome.skipped_failed = pool->skipped_failed;
  outcome.begun = pool->begun;
  outcome.cut_short = pool->begun - pool->done;
  outcome.out_of_memory = pool->out_of_memory;
  if (all_ended) delete pool;  // GCOVR_EXCL_BR_LINE: as in watch()
  return outcome;
}
