// sisval: the runner of the suite.  `sisval run TOOL [DIR...]` runs TOOL in
// each folder as `cd DIR && TOOL` would, inside one process, a number of
// jobs at once; sisval(1) describes it.
//
// Its own exit status is 0 when every job gave 0, and otherwise none that a
// program gives (2 to 5, 100, 101, 106, 201 and error numbers up to about
// 140): 1 when some job gave another status or could not enter its folder,
// 202 for bad usage, 203 when the runner itself cannot read or write what it
// must.
// Ctrl-C starts no new job, lets the running ones finish, prints the summary
// and then ends the process by SIGINT, as the shell expects of a command
// that was interrupted.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "runner/pool.h"
#include "runner/report.h"
#include "runner/tools.h"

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

constexpr int max_jobs = 1000;  // threads at once; far more than any disk
// Descriptors a job holds at once: its folder and one task file.  Windows
// has no folder descriptor.
#ifdef _WIN32
constexpr int descriptors_per_job = 1;
#else
constexpr int descriptors_per_job = 2;
#endif

// A joblog's lines end in LF on every host: Windows opens it in binary mode.
#ifdef O_BINARY
constexpr int text_as_is = O_BINARY;
#else
constexpr int text_as_is = 0;
#endif

constexpr char usage_line[] =
    "usage: sisval run [-0] [-j N] [--joblog FILE] TOOL [DIR...]\n";

// Writes all of text to fd.  Returns false when a write fails.
bool print(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written,
                            static_cast<unsigned>(text.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

std::string tool_names() {
  std::string names;
  for (int i = 0; i < runner_tool_count; i++) {
    names += i == 0 ? "" : i + 1 == runner_tool_count ? " and " : ", ";
    names += runner_tools[i].name;
  }
  return names;
}

int usage_error(const std::string& why) {
  print(STDERR_FILENO, "sisval: " + why + "\n" + usage_line);
  return exit_usage;
}

std::string help_text() {
  return std::string(usage_line) +
         "Runs TOOL in each folder DIR as `cd DIR && TOOL` would, a number of\n"
         "jobs at once in one process.  Without DIR, the folders come from\n"
         "standard input, one a line.\n"
         "  -0             the names on standard input end in NUL, not LF\n"
         "  -j N           N jobs at once (default: the number of processors)\n"
         "  --joblog FILE  a line per job: folder, status, failure line, "
         "seconds\n"
         "TOOL is " +
         tool_names() + ".  See sisval(1).\n";
}

// The processors this process may run on, as nproc counts them.
int processor_count() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

// How many descriptors this process may still open, or -1 for no limit.
long free_descriptors() {
#ifdef _WIN32
  return _getmaxstdio() - 4;  // standard input, output, error and a joblog
#else
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
      limit.rlim_cur == RLIM_INFINITY) {
    return -1;
  }
  const long most = static_cast<long>(limit.rlim_cur);
  long open_now = 0;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(fds)) {
      if (entry->d_name[0] != '.') open_now++;
    }
    closedir(fds);
    open_now--;  // the listing's own
  } else {
    for (int fd = 0; fd < most && fd < (1 << 16); fd++) {
      if (fcntl(fd, F_GETFD) != -1) open_now++;
    }
  }
  return most - open_now;
#endif
}

// Reads N of -j N.  Returns 0 when it is not a number from 1 to max_jobs.
int parse_jobs(const char* text) {
  int n = 0;
  if (*text == '\0') return 0;
  for (; *text != '\0'; text++) {
    if (*text < '0' || *text > '9') return 0;
    n = n * 10 + (*text - '0');
    if (n > max_jobs) return 0;
  }
  return n;
}

void on_interrupt(int) { stop_requested = true; }

void catch_interrupt() {
#ifdef _WIN32
  signal(SIGINT, on_interrupt);
#else
  // No SA_RESTART: a read of standard input that waits ends with EINTR.
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
#endif
}

// Ends the process as SIGINT's default action does.
[[noreturn]] void end_as_interrupted() {
  signal(SIGINT, SIG_DFL);
  raise(SIGINT);
  _exit(128 + SIGINT);  // where raising it does not end the process
}

int run_command(int argc, char** argv) {
  RunOptions options{};
  options.jobs = processor_count();
  options.input_end = '\n';
  options.joblog_fd = -1;
  const char* joblog = nullptr;
  int i = 2;
  for (; i < argc; i++) {
    const std::string arg = argv[i];
    if (arg == "--") {
      i++;
      break;
    }
    if (arg.size() < 2 || arg[0] != '-') break;  // the tool
    if (arg == "-0") {
      options.input_end = '\0';
    } else if (arg == "-j" || arg.compare(0, 2, "-j") == 0) {
      const char* n = arg.size() > 2 ? argv[i] + 2
                      : i + 1 < argc ? argv[++i]
                                     : "";
      options.jobs = parse_jobs(n);
      if (options.jobs == 0) {
        return usage_error("-j takes a number of jobs from 1 to " +
                           std::to_string(max_jobs) + ", not '" + n + "'");
      }
    } else if (arg == "--joblog") {
      if (i + 1 == argc) return usage_error("--joblog takes a file name");
      joblog = argv[++i];
    } else if (arg.compare(0, 9, "--joblog=") == 0) {
      joblog = argv[i] + 9;
    } else if (arg == "-h" || arg == "--help") {
      print(STDOUT_FILENO, help_text());
      return exit_all_done;
    } else {
      return usage_error("unknown option " + arg);
    }
  }
  if (i == argc)
    return usage_error("no tool named; the tools are " + tool_names());
  options.tool = find_tool(argv[i]);
  if (options.tool == nullptr) {
    return usage_error(std::string("no tool named '") + argv[i] +
                       "'; the tools are " + tool_names());
  }
  options.folders = argv + i + 1;
  options.folder_count = argc - i - 1;
  if (options.folder_count > 0 && options.jobs > options.folder_count) {
    options.jobs = options.folder_count;
  }

  if (joblog != nullptr) {
    options.joblog_fd =
        open(joblog, O_WRONLY | O_CREAT | O_TRUNC | text_as_is, 0666);
    if (options.joblog_fd < 0) {
      print(STDERR_FILENO, std::string("sisval run: cannot write the joblog ") +
                               joblog + ": " + strerror(errno) + "\n");
      return exit_runner_failed;
    }
  }
  // A job must never fail for want of a descriptor that the runner holds.
  const long free = free_descriptors();
  if (free >= 0 && free / descriptors_per_job < options.jobs) {
    options.jobs = static_cast<int>(free / descriptors_per_job);
    if (options.jobs < 1) {
      print(STDERR_FILENO,
            "sisval run: too few file descriptors free for a job "
            "(ulimit -n)\n");
      return exit_runner_failed;
    }
  }
#ifdef _WIN32
  if (options.input_end == '\0') _setmode(STDIN_FILENO, _O_BINARY);
#endif
  options.progress = isatty(STDERR_FILENO) != 0;

  catch_interrupt();
  const RunOutcome outcome = run_jobs(options);
  uint64_t jobs = 0;
  for (const uint64_t n : outcome.counts.counts) jobs += n;

  int status =
      outcome.counts.counts[0] == jobs ? exit_all_done : exit_some_failed;
  if (outcome.input_error != 0) {
    print(STDERR_FILENO,
          std::string("sisval run: cannot read standard input: ") +
              strerror(outcome.input_error) + "\n");
    status = exit_runner_failed;
  }
  if (outcome.joblog_error != 0) {
    print(STDERR_FILENO, std::string("sisval run: cannot write the joblog ") +
                             joblog + ": " + strerror(outcome.joblog_error) +
                             "\n");
    status = exit_runner_failed;
  }
  if (jobs == 0 && !outcome.stopped) {
    return usage_error("no folders: standard input named none");
  }
  std::string summary = summary_text(options.tool->name, outcome.counts);
  if (stop_requested) {
    summary += "interrupted: ";
    summary += options.folder_count > 0
                   ? std::to_string(outcome.not_run) + " folders not run\n"
                   : "the folders after these not run\n";
  }
  if (!print(STDOUT_FILENO, summary) && !stop_requested) {
    const int err = errno;
    print(STDERR_FILENO, std::string("sisval run: cannot write the summary: ") +
                             strerror(err) + "\n");
    status = exit_runner_failed;
  }
  if (options.joblog_fd >= 0 && close(options.joblog_fd) != 0 &&
      status != exit_runner_failed) {
    print(STDERR_FILENO, std::string("sisval run: cannot write the joblog ") +
                             joblog + ": " + strerror(errno) + "\n");
    status = exit_runner_failed;
  }
  if (stop_requested) end_as_interrupted();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "run") == 0) return run_command(argc, argv);
  if (argc == 2 &&
      (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    print(STDOUT_FILENO, help_text());
    return exit_all_done;
  }
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    print(STDOUT_FILENO, "sisval " SISVAL_VERSION "\n");
    return exit_all_done;
  }
  return usage_error(argc < 2 ? "no command"
                              : std::string("no command '") + argv[1] + "'");
}
