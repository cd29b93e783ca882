// The runner when a system call of its own fails or is interrupted
// (strace's fault injection): its joblog written, closed and read back to
// resume, the limit of descriptors, the processors and the open
// descriptors it counts, and a folder it may not search.  An interrupted
// call is made again; a failed one is said, with the status of a runner
// that failed, or the runner does without what it could not learn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/runner_fixture.h"

namespace {

using RunnerSyscalls = RunnerTest;

// The sanitizers' runtimes read the limit of descriptors and the processors
// themselves, and stop when they cannot.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

struct SyscallCase {
  const char* what;
  std::vector<std::string> strace;  // strace's options
  std::vector<std::string> args;    // after "run"
  std::string joblog;               // the joblog before
  int status;
  std::string said;              // in the standard error, "" for nothing
  std::string logged;            // the joblog after, or "<any>"
  bool sanitizers_stop = false;  // the runtimes' own calls fail too
};

TEST_F(RunnerSyscalls, CallsThatFailOrAreInterrupted) {
  if (run_command(command_in("", {"strace", "-V"})).wait_status != 0) {
    GTEST_SKIP() << "no strace";
  }
  add_folder("a", good_input);
  add_folder("b", good_input);
  const std::vector<std::string> logged_run = {"--joblog", "log", "brisel", "a",
                                               "b"};
  const std::vector<std::string> resumed = {"--joblog", "log", "--resume",
                                            "brisel",   "a",   "b"};
  const std::string log = at("log");  // whole, or strace says it resolved it
  const std::string a_line = "a\t0\t\t0.001\n";
  const std::string cannot_write =
      "sisval run: cannot write the joblog log: Input/output error\n";
  const std::string cannot_resume =
      "sisval run: cannot resume from the joblog log: Input/output error\n";
  const SyscallCase cases[] = {
      {"a write of the joblog interrupted",
       {"-P", log, "-e", "inject=write:error=EINTR:when=1"},
       {"-j", "1", "--joblog", "log", "brisel", "a", "b"},
       "",
       0,
       "",
       "<any>"},
      {"a write of the joblog that writes nothing",
       {"-P", log, "-e", "inject=write:retval=0"},
       logged_run,
       "",
       203,
       cannot_write,
       ""},
      {"a close of the joblog that fails",
       {"-P", log, "-e", "inject=close:error=EIO"},
       logged_run,
       "",
       203,
       cannot_write,
       "<any>"},
      // Said once: the close's failure adds nothing.
      {"a joblog that can be neither written nor closed",
       {"-P", log, "-e", "inject=write:retval=0", "-e",
        "inject=close:error=EIO"},
       logged_run,
       "",
       203,
       cannot_write,
       ""},
      {"a read of the joblog interrupted",
       {"-P", log, "-e", "inject=read:error=EINTR:when=1"},
       resumed,
       a_line,
       0,
       "",
       "<any>"},
      {"a read of the joblog that fails",
       {"-P", log, "-e", "inject=read:error=EIO"},
       resumed,
       a_line,
       203,
       cannot_resume,
       a_line},
      {"a joblog that cannot be cut to its whole lines",
       {"-e", "inject=ftruncate:error=EIO"},
       resumed,
       a_line + "b\t0",
       203,
       cannot_resume,
       a_line + "b\t0"},
      {"no limit of descriptors to read",
       {"-e", "inject=prlimit64:error=EPERM"},
       {"brisel", "a", "b"},
       "",
       0,
       "",
       "",
       true},
      {"no processors to read",
       {"-e", "inject=sched_getaffinity:error=EINVAL"},
       {"brisel", "a", "b"},
       "",
       0,
       "",
       "",
       true},
  };
  for (const SyscallCase& c : cases) {
    if (sanitized && c.sanitizers_stop) continue;
    // There before the run, so that strace finds the file it names.
    write_bytes_to(log, c.joblog);
    std::vector<std::string> words = runner_under_strace(c.strace);
    words.push_back("run");
    words.insert(words.end(), c.args.begin(), c.args.end());
    const CommandRun result = run_command(command_in(root, words));
    EXPECT_EQ(exit_status(result), c.status)
        << c.what << ": " << result.standard_error;
    EXPECT_EQ(result.standard_error, c.said) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(result.standard_output.rfind("brisel: ", 0), 0u) << c.what;
    }
    if (c.logged != "<any>") {
      EXPECT_EQ(file_bytes(log), c.logged) << c.what;
    }
    // b is in no joblog before, so every run that goes on runs it.
    if (c.status == 0) {
      EXPECT_EQ(file_bytes(at("b/brisel.val")), good_output) << c.what;
    }
    unlink(at("a/brisel.val").c_str());
    unlink(at("b/brisel.val").c_str());
  }
}

// The runner that cannot list its open descriptors counts them one by
// one.  The first file that the main thread of a run without a joblog
// opens is /proc/self/fd (strace's -P would name strace's own); the jobs'
// threads are not traced.
TEST_F(RunnerSyscalls, NoOpenDescriptorsToList) {
  if (run_command(command_in("", {"strace", "-V"})).wait_status != 0) {
    GTEST_SKIP() << "no strace";
  }
  add_folder("a", good_input);
  const CommandRun result = run_command(command_in(
      root, {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/strace",
             "-o", "/dev/null", "-e", "inject=openat:error=EACCES:when=1",
             runner, "run", "brisel", "a"}));
  EXPECT_EQ(exit_status(result), 0) << result.standard_error;
  EXPECT_EQ(file_bytes(at("a/brisel.val")), good_output);
}

// A folder the runner may enter but not search: its job is not entered,
// and says why, as a folder that cannot be opened.
TEST_F(RunnerSyscalls, AFolderThatCannotBeSearched) {
  if (run_command(command_in("", {"strace", "-V"})).wait_status != 0) {
    GTEST_SKIP() << "no strace";
  }
  add_folder("a", good_input);
  std::vector<std::string> words =
      runner_under_strace({"-e", "inject=faccessat,faccessat2:error=EACCES"});
  words.insert(words.end(), {"run", "--joblog", "log", "brisel", "a"});
  const CommandRun result = run_command(command_in(root, words));
  const std::vector<JoblogLine> lines = read_joblog(at("log"));
  ASSERT_EQ(lines.size(), 1u) << result.standard_output;
  EXPECT_EQ(lines[0].failure, "cannot enter the folder: Permission denied");
  EXPECT_EQ(file_bytes(at("a/brisel.val")), "<none>");
  EXPECT_NE(exit_status(result), 0);
}

// A summary that cannot be written fails the run; a joblog to resume from
// that is no plain file is not read.
TEST_F(RunnerSyscalls, SummaryAndJoblogThatAreNoPlainFiles) {
  add_folder("a", good_input);
  const CommandRun full =
      run_command(command_in(root, {"sh", "-c", "exec \"$@\" > /dev/full", "sh",
                                    runner, "run", "brisel", "a"}));
  EXPECT_EQ(exit_status(full), 203) << full.standard_error;
  EXPECT_EQ(file_bytes(at("a/brisel.val")), good_output);
  const CommandRun resumed =
      run({"run", "--joblog", "/dev/null", "--resume", "brisel", "a"});
  EXPECT_EQ(exit_status(resumed), 0) << resumed.standard_error;
  EXPECT_EQ(resumed.standard_output.rfind("brisel: 1 job\n", 0), 0u)
      << resumed.standard_output;
}

// What sisval says of itself, and a command it does not know.
TEST_F(RunnerSyscalls, VersionAndHelp) {
  const CommandRun version = run({"--version"});
  EXPECT_EQ(exit_status(version), 0);
  EXPECT_TRUE(
      matches(version.standard_output, "sisval [0-9]+\\.[0-9]+\\.[0-9]+\n"))
      << version.standard_output;
  for (const char* help : {"-h", "--help"}) {
    const CommandRun said = run({help});
    EXPECT_EQ(exit_status(said), 0) << help;
    EXPECT_EQ(said.standard_output.rfind("usage: sisval", 0), 0u) << help;
  }
  const CommandRun unknown = run({"walk"});
  EXPECT_EQ(exit_status(unknown), 202);
  EXPECT_NE(unknown.standard_error.find("no command 'walk'"), std::string::npos)
      << unknown.standard_error;
}

}  // namespace
