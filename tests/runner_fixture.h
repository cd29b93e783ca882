// What the tests of the runner share: a scratch folder of job folders, the
// runner run there, and its joblog read back.

#ifndef TESTS_RUNNER_FIXTURE_H_
#define TESTS_RUNNER_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run_command.h"

extern const std::string runner;       // the runner under test
extern const std::string good_input;   // brisel's example
extern const std::string good_output;  // and what it gives
extern const std::string run_usage;    // the usage line of sisval run

struct JoblogLine {
  std::string folder;  // as written, escaped
  std::string status;
  std::string failure;
  std::string seconds;
};

// The joblog's lines in the order written.  A line that is not four fields
// and an LF fails the test.
std::vector<JoblogLine> read_joblog(const std::string& path);

// The joblog's lines as "FOLDER STATUS FAILURE", sorted: what a run gave
// whatever order its jobs ended in.
std::vector<std::string> joblog_results(const std::string& path);

// True when all of `text` matches the regular expression `pattern`.  One
// file of the tests builds std::regex, which GCC's sanitizer builds warn of
// in its own code.
bool matches(const std::string& text, const std::string& pattern);

// True when `text` is a program's failure line of `code`, without CR LF.
bool is_failure_line(const std::string& text, int code);

// The meaning that the README's table of statuses gives `status`, as the
// build's statuses.tsv holds it.
std::string readme_meaning(const std::string& status);

// The tools of the build's tool list (tools.tsv), by name, as the runner's
// messages name them: "brisel, gorlin and kintra".
std::string listed_tools_in_words();

// The exit status of a run, or -1 when a signal ended it.
int exit_status(const CommandRun& run);

// The files that the runner, process `pid`, has open; none before the
// process is the runner, when it may still hold the test's.
std::vector<std::string> open_files(int pid);

// The runner under strace with `options`, its fault injection, as the
// first words of a command; the runner's arguments come after.  Leak
// checking, which cannot work under ptrace, is off in a sanitizer build.
std::vector<std::string> runner_under_strace(
    const std::vector<std::string>& options);

// When strace refuses the runner's threads, as a cgroup's limit of
// processes would, for runner_under_strace: from the third on, the second
// on, or all of them ("3+", "2+", "1+"); a sanitizer's runtime may make
// the second thread itself, so there "2+" is left out.
std::vector<std::string> thread_refusals();

// strace's option that refuses threads when `refused` (one of
// thread_refusals()).
std::string refusing_threads(const std::string& refused);

// A user id without rights of its own, for runs that must not be root's;
// -1 when the test is not root and so runs as an unprivileged user itself.
int unprivileged_user();

// A folder removed with all in it when this goes out of scope, whichever
// way the test leaves.
struct RemovedAtEnd {
  std::string path;
  ~RemovedAtEnd();
};

// Each test in a scratch folder of its own, removed at its end.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string at(const std::string& name) const { return root + "/" + name; }

  // A job folder holding `input` as brisel.sis.
  void add_folder(const std::string& name, const std::string& input) const;

  // The runner, run from the root with `args` after "sisval".
  Command command(const std::vector<std::string>& args,
                  const std::string& input = "") const;
  CommandRun run(const std::vector<std::string>& args,
                 const std::string& input = "", long descriptors = 0) const;

  // Hands the scratch folder and all in it to `user`, for a run as that
  // user, and runs the runner from a copy in it from then on: the user may
  // not be able to reach the build's (CI's lies under /root).
  void give_to(int user);

  std::string root;
  std::string program = runner;  // the runner that command() runs
};

#endif  // TESTS_RUNNER_FIXTURE_H_
