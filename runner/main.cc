// sisval: the runner of the suite.  `sisval run TOOL [DIR...]` runs TOOL in
// each folder as `cd DIR && TOOL` would, inside one process, a number of
// jobs at once; `sisval explain TOOL [DIR...]` says where each folder's run
// stopped in its input, or what a clean one computed, and writes nothing
// there; sisval(1) describes them.
//
// Its own exit status is 0 when every job gave 0, and otherwise none that a
// program gives (2 to 5, 100, 101, 106, 201 and error numbers up to about
// 140): 1 when some job gave another status or could not enter its folder,
// 202 for bad usage, 203 when the runner itself cannot read or write what it
// must, or make a single thread.  SIGINT, SIGTERM and SIGHUP start no new
// job, let the running ones finish, print the summary and then end the
// process by the same signal, as the shell expects of a command that was
// stopped (runner/stop.h).

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>
#include <thread>

#include "runner/explain.h"
#include "runner/explain_folders.h"
#include "runner/folders.h"
#include "runner/guard.h"
#include "runner/joblog.h"
#include "runner/options.h"
#include "runner/pool.h"
#include "runner/report.h"
#include "runner/stop.h"
#include "runner/tools.h"
#include "runner/wake.h"

#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#else
#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#endif

namespace {

constexpr int exit_all_done = 0;
constexpr int exit_some_failed = 1;
constexpr int exit_usage = 202;
constexpr int exit_runner_failed = 203;

// Descriptors a job holds at once: its folder and one task file (on the
// guard's way to the folder, a step and the next).  Windows has no folder
// descriptor.
#ifdef _WIN32
constexpr int descriptors_per_job = 1;
#else
constexpr int descriptors_per_job = 2;
#endif

// A thread's stack: a tool's deepest call takes a few KiB, its record is
// on the heap, and a small stack lets more threads fit in a limit of
// address space (ulimit -v) than the default of 8 MiB.
constexpr size_t thread_stack = size_t{256} * 1024;

// A joblog's lines end in LF on every host: Windows opens it in binary mode.
#ifdef O_BINARY
constexpr int text_as_is = O_BINARY;
#else
constexpr int text_as_is = 0;
#endif

// Writes all of text to fd.  Returns false when a write fails.
bool print(int fd, const std::string& text) { return write_all(fd, text) == 0; }

void say(const std::string& text) {
  print(STDERR_FILENO, "sisval run: " + text + "\n");
}

int usage_error(const std::string& why) {
  print(STDERR_FILENO, "sisval: " + why + "\n" + run_usage);
  return exit_usage;
}

std::string help_text() {
  return std::string(run_usage) + explain_usage +
         "Runs TOOL in each folder DIR as `cd DIR && TOOL` would, a number of\n"
         "jobs at once in one process.  Without DIR, the folders come from\n"
         "standard input, one a line.\n"
         "  -0                 the names on standard input end in NUL, not LF\n"
         "  -j N               N jobs at once (default: the processors)\n"
         "  --joblog FILE      a line per job: folder, status, failure line,\n"
         "                     seconds\n"
         "  --resume           leave out the folders that FILE has a line for\n"
         "  --resume-failed    leave out those whose line there has status 0\n"
         "  --timeout SECONDS  end a job that runs longer, with status 143\n"
         "`sisval explain` gives each folder a line: where its run stopped,\n"
         "as DIR/TASK.sis:LINE:COLUMN: error NNN: ..., or what a clean run\n"
         "computed.  It writes nothing in the folders.\n"
         "  --escaped          the names are as the joblog writes them\n"
         "TOOL is " +
         tool_names() +
#ifdef _WIN32
         ".  See manual\\sisval.1.html.\n";
#else
         ".  See sisval(1).\n";
#endif
}

// Opens /dev/null on each of descriptors 0 to 2 that is closed, so that no
// file the runner opens lands there by accident; with the access that is
// not the usual one, so that a read of a closed standard input or a write
// to a closed standard output still fails, as it would have.
void open_standard_descriptors() {
#ifndef _WIN32
  for (int fd = 0; fd <= 2; fd++) {
    // GCOVR_EXCL_BR_START: F_GETFD fails only with EBADF
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // GCOVR_EXCL_BR_STOP
    const int null = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    // GCOVR_EXCL_START: the open takes the lowest free number, fd itself,
    // those below being open
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
    // GCOVR_EXCL_STOP
  }
#endif
}

// The processors this process may run on, as nproc counts them.
int processor_count() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;  // GCOVR_EXCL_BR_LINE: this thread runs on one
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;  // GCOVR_EXCL_BR_LINE: as above
}

// How many descriptors this process may still open, or -1 for no limit:
// the numbers below the limit that no open descriptor takes.  One inherited
// at or above the limit takes none of them.
long free_descriptors() {
#ifdef _WIN32
  return _getmaxstdio() - 4;  // standard input, output, error and a joblog
#else
  struct rlimit limit;
  // GCOVR_EXCL_BR_START: Linux holds the limit to fs.nr_open, never
  // RLIM_INFINITY
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
      limit.rlim_cur == RLIM_INFINITY) {
    // GCOVR_EXCL_BR_STOP
    return -1;
  }
  const long most = static_cast<long>(limit.rlim_cur);
  long taken = 0;
  if (DIR* fds = opendir("/proc/self/fd")) {
    const int own = dirfd(fds);
    while (const dirent* entry = readdir(fds)) {
      char* end = nullptr;
      const long fd = strtol(entry->d_name, &end, 10);
      // GCOVR_EXCL_BR_START: every name there but . and .. is a number
      if (entry->d_name[0] != '.' && *end == '\0' && fd < most && fd != own) {
        // GCOVR_EXCL_BR_STOP
        taken++;
      }
    }
    closedir(fds);
  } else {
    // A limit past 65536 where /proc is not: no test has both.
    for (int fd = 0; fd < most && fd < (1 << 16); fd++) {  // GCOVR_EXCL_BR_LINE
      if (fcntl(fd, F_GETFD) != -1) taken++;
    }
  }
  return most - taken;
#endif
}

// The last part of a path.
std::string last_step(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool same_name(const std::string& a, const char* b) {
#ifdef _WIN32
  return _stricmp(a.c_str(), b) == 0;  // as the file system compares them
#else
  return a == b;
#endif
}

// True when the joblog `path`, or the file it leads to, has the name of a
// task file of `tool`: emptied for the joblog, it could be a job's input or
// output.
bool names_task_file(const char* path, const RunnerTool& tool) {
  // The branches of an array's clean-up after a throw.
  std::string names[2] = {last_step(path), ""};  // GCOVR_EXCL_BR_LINE
#ifndef _WIN32
  if (char* real = realpath(path, nullptr)) {
    names[1] = last_step(real);
    free(real);
  }
#endif
  for (const std::string& name : names) {
    if (same_name(name, tool.input) || same_name(name, tool.output)) {
      return true;
    }
  }
  return false;
}

// Cuts the file `fd` to `length` bytes.  Returns 0, or -1 with errno set.
int truncate_to(int fd, int64_t length) {
#ifdef _WIN32
  return _chsize_s(fd, length) == 0 ? 0 : -1;  // off_t has 32 bits there
#else
  return ftruncate(fd, static_cast<off_t>(length));
#endif
}

// Opens the joblog: emptied, or to resume a run, read into `logged` and
// appended to, without a last line that a killed run cut short.  Returns
// the descriptor, or -1 once it has said why not.
int open_joblog(const RunOptions& options, LoggedFolders& logged) {
  const char* name = options.joblog;
  const bool resume = options.resume != Resume::none;
  const int flags =
      resume ? O_RDWR | O_CREAT | O_APPEND : O_WRONLY | O_CREAT | O_TRUNC;
  const int fd = open(name, flags | text_as_is, 0666);
  if (fd < 0) {
    say(std::string("cannot write the joblog ") + name + ": " +
        strerror(errno));
    return -1;
  }
  struct stat st;
  // GCOVR_EXCL_BR_START: fstat of an open descriptor does not fail
  if (!resume || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fd;
  // GCOVR_EXCL_BR_STOP
  std::string why;
  const int64_t whole = read_joblog(fd, logged, why);
  if (whole < 0 || (whole < st.st_size && truncate_to(fd, whole) != 0)) {
    // GCOVR_EXCL_BR_START: the clean-up of the arms' temporaries
    say(std::string("cannot resume from the joblog ") + name + ": " +
        (why.empty() ? strerror(errno) : why));
    // GCOVR_EXCL_BR_STOP
    close(fd);
    return -1;
  }
  return fd;
}

// The words that say only `made` of `asked` threads could be made.
std::string fewer_threads(int made, int asked, int error) {
  return "only " + std::to_string(made) + " of " + std::to_string(asked) +
         " threads could be made (" + strerror(error) +
         "): " + std::to_string(made) + (made == 1 ? " job" : " jobs") +
         " at once";
}

// Says so when fewer threads than asked could be made.
void on_threads(int made, int asked, int error) {
  if (made == 0 || made == asked) return;
  say(fewer_threads(made, asked, error));
}

// The same for sisval explain.
void on_explain_threads(int made, int asked, int error) {
  if (made == 0 || made == asked) return;
  print(STDERR_FILENO,
        "sisval explain: " + fewer_threads(made, asked, error) + "\n");
}

std::string count_line(uint64_t n, const std::string& what) {
  char count[32];
  snprintf(count, sizeof count, "%8llu", static_cast<unsigned long long>(n));
  return count + ("  " + what + "\n");
}

// The summary: the statuses of the jobs run, the folders left out, and
// what a stop left undone.
std::string summary(const RunOptions& options, const RunOutcome& outcome,
                    bool stopped) {
  std::string text = summary_text(options.tool->name, outcome.counts);
  if (outcome.skipped_good > 0) {
    text += count_line(outcome.skipped_good,
                       "left out: in the joblog already, with status 0");
  }
  if (outcome.skipped_failed > 0) {
    text += count_line(outcome.skipped_failed,
                       "left out: in the joblog already, with another status");
  }
  if (!stopped) return text;
  text += "interrupted: ";
  if (outcome.cut_short > 0) {
    text += std::to_string(outcome.cut_short) +
            (outcome.cut_short == 1 ? " job" : " jobs") +
            " cut short and not logged, ";
  }
  const uint64_t taken =
      outcome.begun + outcome.skipped_good + outcome.skipped_failed;
  const uint64_t left = static_cast<uint64_t>(options.folder_count) - taken;
  // GCOVR_EXCL_BR_START: the clean-up of the arms' temporaries
  text += options.folder_count == 0 ? "the folders after these not run\n"
          : left == 1               ? "1 folder not run\n"
                      : std::to_string(left) + " folders not run\n";
  // GCOVR_EXCL_BR_STOP
  return text;
}

// Makes ready what the jobs need of the runner: the number of jobs, the
// joblog, whose descriptor it sets (-1 for none), and descriptors enough.
// Returns exit_all_done, or the status to exit with once it has said why.
int prepare(RunOptions& options, LoggedFolders& logged, int& joblog_fd) {
  if (options.jobs == 0) options.jobs = processor_count();
  if (options.folder_count > 0 && options.jobs > options.folder_count) {
    options.jobs = options.folder_count;
  }
  joblog_fd = -1;
  if (options.joblog != nullptr) {
    if (names_task_file(options.joblog, *options.tool)) {
      return usage_error(
          std::string("--joblog ") + options.joblog +
          " has the name of a task file of " + options.tool->name +
          ", which a job would read or write: name it otherwise");
    }
    joblog_fd = open_joblog(options, logged);
    if (joblog_fd < 0) return exit_runner_failed;
  }
  // A job must never fail for want of a descriptor that the runner holds.
  const long free = free_descriptors();
  if (free >= 0 && free / descriptors_per_job < options.jobs) {
    options.jobs = static_cast<int>(free / descriptors_per_job);
    if (options.jobs < 1) {
      say("too few file descriptors free for a job (ulimit -n)");
      return exit_runner_failed;
    }
  }
  return exit_all_done;
}

// Sets up the process for its jobs: the signals, the guard, the input.
void prepare_process(const RunOptions& options) {
#ifdef _WIN32
  if (options.input_end == '\0') _setmode(STDIN_FILENO, _O_BINARY);
#else
  (void)options;
  // A job's failed write reports the error, as the program's would: the
  // signals it would raise must not end the whole run.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  set_guard(geteuid() == 0);
#endif
  catch_stop_signals();
  install_wake_handler();
}

// The status of a run that ended, once it has said what failed.
int run_status(const RunOptions& options, const RunOutcome& outcome,
               const FolderList& folders, const JoblogWriter& joblog) {
  uint64_t jobs = 0;
  for (const uint64_t n : outcome.counts.counts) jobs += n;
  int status = outcome.counts.counts[0] == jobs && outcome.skipped_failed == 0
                   ? exit_all_done
                   : exit_some_failed;
  if (folders.error() != 0) {
    say(std::string("cannot read standard input: ") +
        strerror(folders.error()));
    status = exit_runner_failed;
  }
  if (joblog.error() != 0) {
    say(std::string("cannot write the joblog ") + options.joblog + ": " +
        strerror(joblog.error()));
    status = exit_runner_failed;
  }
  // GCOVR_EXCL_START: memory that runs out, as in main
  if (outcome.out_of_memory) {
    say("out of memory: no more jobs started");
    status = exit_runner_failed;
  }
  // GCOVR_EXCL_STOP
  return status;
}

int run_command(int argc, char** argv) {
  RunOptions options;
  std::string why;
  // GCOVR_EXCL_BR_START: the branch past the enum's values
  switch (parse_run_options(argc - 2, argv + 2, options, why)) {
    // GCOVR_EXCL_BR_STOP
    case Parsed::help: print(STDOUT_FILENO, help_text()); return exit_all_done;
    case Parsed::bad_usage: return usage_error(why);
    case Parsed::run: break;
  }
  LoggedFolders logged;
  int joblog_fd = -1;
  const int prepared = prepare(options, logged, joblog_fd);
  if (prepared != exit_all_done) return prepared;
  prepare_process(options);

  FolderList folders(options.folders, options.folder_count, STDIN_FILENO,
                     options.input_end);
  JoblogWriter joblog(joblog_fd);
  PoolOptions pool{};
  pool.tool = options.tool;
  pool.jobs = options.jobs;
  pool.folders = &folders;
  pool.total = static_cast<uint64_t>(options.folder_count);
  pool.joblog = joblog_fd >= 0 ? &joblog : nullptr;
  pool.logged = &logged;
  pool.resume = options.resume;
  pool.timeout_ms = options.timeout_ms;
  pool.progress = isatty(STDERR_FILENO) != 0;
  pool.stack_size = thread_stack;
  pool.on_threads = on_threads;
  const RunOutcome outcome = run_jobs(pool);
  if (outcome.threads == 0) {
    say(std::string("cannot make a thread for a job: ") +
        strerror(outcome.thread_error));
    return exit_runner_failed;
  }

  int status = run_status(options, outcome, folders, joblog);
  const bool stopped = stop_signal() != 0;
  // GCOVR_EXCL_BR_START: the clean-up of the summary's temporary
  if (!print(STDOUT_FILENO, summary(options, outcome, stopped)) && !stopped) {
    // GCOVR_EXCL_BR_STOP
    const int err = errno;
    say(std::string("cannot write the summary: ") + strerror(err));
    status = exit_runner_failed;
  }
  if (joblog_fd >= 0 && close(joblog_fd) != 0 && status != exit_runner_failed) {
    say(std::string("cannot write the joblog ") + options.joblog + ": " +
        strerror(errno));
    status = exit_runner_failed;
  }
  if (stopped) end_by_stop_signal();
  return status;
}

bool has_explained_tool(const char* name) {
  return find_explained_tool(name) != nullptr;
}

// sisval explain: the folders' lines, on as many threads as `run` would
// take, and the status of `run` over the same folders.
int explain_command(int argc, char** argv) {
  ExplainOptions options;
  std::string why;
  // GCOVR_EXCL_BR_START: the branch past the enum's values
  switch (parse_explain_options(argc - 2, argv + 2, options, has_explained_tool,
                                why)) {
    // GCOVR_EXCL_BR_STOP
    case Parsed::help: print(STDOUT_FILENO, help_text()); return exit_all_done;
    case Parsed::bad_usage:
      print(STDERR_FILENO, "sisval: " + why + "\n" + explain_usage);
      return exit_usage;
    case Parsed::run: break;
  }
  int jobs = options.jobs != 0 ? options.jobs : processor_count();
  if (options.folder_count > 0 && jobs > options.folder_count) {
    jobs = options.folder_count;
  }
  const long free = free_descriptors();
  // GCOVR_EXCL_BR_START: free_descriptors() is -1 only where the limit is
  // RLIM_INFINITY, which Linux never gives, as above
  if (free >= 0 && free / descriptors_per_job < jobs) {
    // GCOVR_EXCL_BR_STOP
    jobs = static_cast<int>(free / descriptors_per_job);
  }
  const auto complain = [](const std::string& text) {
    print(STDERR_FILENO, "sisval explain: " + text + "\n");
    return exit_runner_failed;
  };
  if (jobs < 1) return complain("too few file descriptors free for a job");
#ifdef _WIN32
  if (options.input_end == '\0') _setmode(STDIN_FILENO, _O_BINARY);
#else
  signal(SIGPIPE, SIG_IGN);
  set_guard(geteuid() == 0);
#endif
  FolderList folders(options.folders, options.folder_count, STDIN_FILENO,
                     options.input_end);
  const ExplainOutcome outcome = explain_folders(
      ExplainRun{find_explained_tool(options.tool), jobs, &folders,
                 options.escaped, STDOUT_FILENO, on_explain_threads});
  if (outcome.threads == 0) {
    return complain(std::string("cannot make a thread: ") +
                    strerror(outcome.thread_error));
  }
  if (folders.error() != 0) {
    return complain(std::string("cannot read standard input: ") +
                    strerror(folders.error()));
  }
  if (outcome.write_error != 0) {
    return complain(std::string("cannot write: ") +
                    strerror(outcome.write_error));
  }
  // GCOVR_EXCL_BR_START: memory that runs out, which no test can make
  // happen here
  if (outcome.out_of_memory) return complain("out of memory");
  // GCOVR_EXCL_BR_STOP
  return outcome.not_clean == 0 ? exit_all_done : exit_some_failed;
}

}  // namespace

int main(int argc, char** argv) {
  open_standard_descriptors();
  if (argc >= 2 && strcmp(argv[1], "run") == 0) {
    // Memory that runs out on this thread, reading a joblog to resume or
    // writing the summary, ends the run with 203; the jobs' threads stop
    // on their own (runner/pool.h).
    try {
      return run_command(argc, argv);
      // GCOVR_EXCL_START: memory that runs out, which no test can make
      // happen here
    } catch (const std::bad_alloc&) {
      say("out of memory");
      return exit_runner_failed;
    }
    // GCOVR_EXCL_STOP
  }
  if (argc >= 2 && strcmp(argv[1], "explain") == 0) {
    try {
      return explain_command(argc, argv);
      // GCOVR_EXCL_START: memory that runs out, which no test can make
      // happen here
    } catch (const std::bad_alloc&) {
      print(STDERR_FILENO, "sisval explain: out of memory\n");
      return exit_runner_failed;
    }
    // GCOVR_EXCL_STOP
  }
  if (argc == 2 &&
      (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    print(STDOUT_FILENO, help_text());
    return exit_all_done;
  }
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    print(STDOUT_FILENO, "sisval " SISVAL_VERSION "\n");
    return exit_all_done;
  }
  // GCOVR_EXCL_BR_START: the clean-up of the arms' temporaries
  return usage_error(argc < 2 ? "no command"
                              : std::string("no command '") + argv[1] + "'");
  // GCOVR_EXCL_BR_STOP
}
