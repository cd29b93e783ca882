// The runner stopped from outside and going on again: SIGINT, SIGTERM and
// SIGHUP, once and twice; jobs that never end, ended by --timeout; a run
// stopped anyhow and resumed from its joblog; and the progress line that a
// terminal shows meanwhile.  Each waits for what it needs to have happened
// (a job waiting in its FIFO, a signal taken, joblog lines written), never
// for a fixed time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "tests/runner_fixture.h"
#include "tests/scratch_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using Runner = RunnerTest;

// True once the process `pid` has taken `signal_number` off its pending
// signals.
bool signal_taken(int pid, int signal_number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 7, "ShdPnd:") == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) &
              (1ULL << (signal_number - 1))) == 0;
    }
  }
  return true;
}

// Sends `signal_number` to `pid` and waits until it is taken.
void send_and_wait(int pid, int signal_number) {
  kill(pid, signal_number);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!signal_taken(pid, signal_number) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Waits until `done` holds, for 30 s at most.  Returns whether it held.
template <class Test>
bool wait_until(Test done) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Ends a run that a test gives up on, so that it outlives no failure.
void give_up(StartedCommand& started, const Command& command) {
  kill(started.pid, SIGKILL);
  finish_command(started, command);
}

size_t joblog_lines(const std::string& path) {
  const std::string bytes = file_bytes(path);
  return bytes == "<none>" ? 0
                           : static_cast<size_t>(
                                 std::count(bytes.begin(), bytes.end(), '\n'));
}

bool ended_by(const CommandRun& run, int signal_number) {
  return WIFSIGNALED(run.wait_status) &&
         WTERMSIG(run.wait_status) == signal_number;
}

TEST_F(Runner, EachStopSignalLetsTheRunningJobFinishAndStartsNoOther) {
  // The first folder's input is a FIFO: its job waits in a read until the
  // test writes the date, so that the signal comes while it runs.  From
  // standard input a second thread waits for more names meanwhile, and must
  // stop waiting without calling the stop a failure to read.
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool from_input : {false, true}) {
      const std::string mode = std::string(strsignal(signal_number)) + ", " +
                               (from_input ? "stdin" : "arguments");
      const std::string dir =
          at(std::to_string(signal_number) + (from_input ? "in" : "args"));
      mkdir(dir.c_str(), 0755);
      mkdir((dir + "/waits").c_str(), 0755);
      ASSERT_EQ(mkfifo((dir + "/waits/brisel.sis").c_str(), 0644), 0);
      for (const char* later : {"later1", "later2"}) {
        mkdir((dir + "/" + later).c_str(), 0755);
        write_bytes_to(dir + "/" + later + "/brisel.sis", good_input);
      }
      Command c = command_in(dir, {runner, "run", "-j", from_input ? "2" : "1",
                                   "--joblog", "log", "brisel"});
      if (!from_input) {
        c.words.insert(c.words.end(), {"waits", "later1", "later2"});
      }
      StartedCommand started = start_command(c);
      if (from_input) {
        // The next names stay unwritten: the pipe stays open till the end.
        const std::string names = "waits\n";
        ASSERT_EQ(write(started.input, names.data(), names.size()),
                  static_cast<ssize_t>(names.size()));
      }
      // The job has the FIFO open once a writer may open it without waiting.
      int fifo = -1;
      if (!wait_until([&] {
            fifo = open((dir + "/waits/brisel.sis").c_str(),
                        O_WRONLY | O_NONBLOCK);
            return fifo >= 0;
          })) {
        give_up(started, c);
      }
      ASSERT_GE(fifo, 0) << mode << ": the job never opened its input";
      send_and_wait(started.pid, signal_number);
      ASSERT_EQ(write(fifo, good_input.data(), good_input.size()),
                static_cast<ssize_t>(good_input.size()));
      close(fifo);
      const CommandRun result = finish_command(started, c);

      EXPECT_TRUE(ended_by(result, signal_number))
          << mode << ": wait status " << result.wait_status;
      EXPECT_EQ(result.standard_output,
                "brisel: 1 job\n       1  status 0: " + readme_meaning("0") +
                    "\ninterrupted: " +
                    (from_input ? "the folders after these not run\n"
                                : "2 folders not run\n"))
          << mode;
      EXPECT_EQ(result.standard_error, "") << mode;
      EXPECT_EQ(file_bytes(dir + "/waits/brisel.val"), good_output) << mode;
      EXPECT_EQ(file_bytes(dir + "/later1/brisel.val"), "<none>") << mode;
      EXPECT_EQ(file_bytes(dir + "/later2/brisel.val"), "<none>") << mode;
      EXPECT_EQ(joblog_results(dir + "/log"),
                std::vector<std::string>{"waits 0 "})
          << mode;
    }
  }
}

// Folders whose jobs never end by themselves, each with an earlier output
// that ending them must leave: a FIFO input that nobody writes, an input
// that is a link to /dev/zero, and a FIFO output that nobody reads.
const char* const stuck_folders[] = {"fifo in", "zero in", "fifo out"};
const std::string earlier_output = "earlier\r\n";

void add_stuck_folders(const std::string& root) {
  for (const char* name : stuck_folders) {
    mkdir((root + "/" + name).c_str(), 0755);
  }
  mkfifo((root + "/fifo in/brisel.sis").c_str(), 0644);
  symlink("/dev/zero", (root + "/zero in/brisel.sis").c_str());
  write_bytes_to(root + "/fifo out/brisel.sis", good_input);
  mkfifo((root + "/fifo out/brisel.val").c_str(), 0644);
  write_bytes_to(root + "/fifo in/brisel.val", earlier_output);
  write_bytes_to(root + "/zero in/brisel.val", earlier_output);
}

// The stuck folders are as the jobs found them.
void expect_stuck_folders_kept(const std::string& root) {
  EXPECT_EQ(file_bytes(root + "/fifo in/brisel.val"), earlier_output);
  EXPECT_EQ(file_bytes(root + "/zero in/brisel.val"), earlier_output);
  struct stat st;
  EXPECT_TRUE(lstat((root + "/fifo out/brisel.val").c_str(), &st) == 0 &&
              S_ISFIFO(st.st_mode));
}

TEST_F(Runner, TimeoutEndsJobsThatNeverEndAndTheRunGoesOn) {
  constexpr int good = 200;
  std::vector<std::string> args = {"run", "-j",       "4",   "--timeout",
                                   "2",   "--joblog", "log", "brisel"};
  add_stuck_folders(root);
  for (const char* name : stuck_folders) args.push_back(name);
  for (int i = 0; i < good; i++) {
    add_folder(std::to_string(i), good_input);
    args.push_back(std::to_string(i));
  }
  const CommandRun result = run(args);
  EXPECT_EQ(exit_status(result), 1);
  EXPECT_EQ(result.standard_output,
            "brisel: 203 jobs\n     200  status 0: " + readme_meaning("0") +
                "\n       3  status 143: " + readme_meaning("143") + "\n");
  EXPECT_EQ(result.standard_error, "");
  std::map<std::string, std::string> logged;
  for (const JoblogLine& line : read_joblog(at("log"))) {
    logged[line.folder] = line.status + " " + line.failure;
  }
  EXPECT_EQ(logged.size(), static_cast<size_t>(good + 3));
  for (const char* name : stuck_folders) {
    EXPECT_EQ(logged[name], "143 timed out: ran past --timeout 2") << name;
  }
  for (int i = 0; i < good; i++) {
    EXPECT_EQ(logged[std::to_string(i)], "0 ") << i;
    EXPECT_EQ(file_bytes(at(std::to_string(i) + "/brisel.val")), good_output)
        << i;
  }
  expect_stuck_folders_kept(root);
}

TEST_F(Runner, ASecondSignalEndsTheJobsThatDoNotEnd) {
  // Two jobs that never end hold both threads, one waiting in a read of a
  // FIFO that the test holds open, one reading /dev/zero on and on; the
  // folder after them waits for a thread.
  constexpr int good = 20;
  std::vector<std::string> args = {"run",      "-j",  "2",
                                   "--joblog", "log", "brisel"};
  add_stuck_folders(root);
  for (int i = 0; i < good; i++) {
    add_folder(std::to_string(i), good_input);
    args.push_back(std::to_string(i));
  }
  args.insert(args.end(), {"fifo in", "zero in", "never run"});
  const int writer = open(at("fifo in/brisel.sis").c_str(), O_RDWR);
  Command c = command(args);
  StartedCommand started = start_command(c);
  const bool ready = wait_until([&] {
    const std::vector<std::string> files = open_files(started.pid);
    return joblog_lines(at("log")) == good &&
           std::count(files.begin(), files.end(), at("fifo in/brisel.sis")) &&
           std::count(files.begin(), files.end(), "/dev/zero");
  });
  if (!ready) {
    give_up(started, c);
    close(writer);
  }
  ASSERT_TRUE(ready);
  send_and_wait(started.pid, SIGTERM);
  send_and_wait(started.pid, SIGTERM);
  const CommandRun result = finish_command(started, c);
  close(writer);
  EXPECT_TRUE(ended_by(result, SIGTERM)) << result.wait_status;
  EXPECT_EQ(result.standard_output,
            "brisel: 20 jobs\n      20  status 0: " + readme_meaning("0") +
                "\ninterrupted: 2 jobs cut short and not logged, 1 folder not "
                "run\n");
  EXPECT_EQ(joblog_lines(at("log")), static_cast<size_t>(good));
  EXPECT_EQ(file_bytes(at("fifo in/brisel.val")), earlier_output);
  EXPECT_EQ(file_bytes(at("zero in/brisel.val")), earlier_output);
}

// The same for one job alone, waiting in a read of a FIFO: the summary
// counts it in the singular; and a summary that cannot be written (to
// /dev/full) leaves the run to end by the signal, saying nothing more.
TEST_F(Runner, ASecondSignalEndsTheOneJobThatDoesNotEnd) {
  add_stuck_folders(root);
  for (const bool full : {false, true}) {
    const int writer = open(at("fifo in/brisel.sis").c_str(), O_RDWR);
    const std::vector<std::string> args = {"run",    "-j",      "1",
                                           "brisel", "fifo in", "never run"};
    Command c = command(args);
    if (full) {
      c.words = {"sh", "-c", "exec \"$@\" > /dev/full", "sh", program};
      c.words.insert(c.words.end(), args.begin(), args.end());
    }
    StartedCommand started = start_command(c);
    const bool ready = wait_until([&] {
      const std::vector<std::string> files = open_files(started.pid);
      return std::count(files.begin(), files.end(), at("fifo in/brisel.sis")) >
             0;
    });
    if (!ready) {
      give_up(started, c);
      close(writer);
    }
    ASSERT_TRUE(ready) << full;
    send_and_wait(started.pid, SIGINT);
    send_and_wait(started.pid, SIGINT);
    const CommandRun result = finish_command(started, c);
    close(writer);
    EXPECT_TRUE(ended_by(result, SIGINT)) << result.wait_status;
    EXPECT_EQ(result.standard_output,
              full ? ""
                   : "brisel: 0 jobs\ninterrupted: 1 job cut short and not "
                     "logged, 1 folder not run\n");
    EXPECT_EQ(result.standard_error, "") << full;
    EXPECT_EQ(file_bytes(at("fifo in/brisel.val")), earlier_output);
  }
}

TEST_F(Runner, ResumeLeavesOutWhatTheJoblogHolds) {
  // Names that the joblog escapes, each read back as it was.
  const std::vector<std::string> folders = {"a", "b\tc", "d\\e", "f\ng",
                                            "h\ri"};
  add_folder("a", good_input);
  add_folder("b\tc", good_input);
  add_folder("d\\e", "2000 14 1\r\n");
  add_folder("f\ng", good_input);
  add_folder("h\ri", "2000 x 1\r\n");
  std::string list;
  for (const std::string& f : folders) list += f + '\0';
  const std::vector<std::string> args = {"run", "-0", "--joblog", "log",
                                         "brisel"};
  ASSERT_EQ(exit_status(run(args, list)), 1);
  const std::string first = file_bytes(at("log"));

  std::vector<std::string> resume = args;
  resume.insert(resume.begin() + 4, "--resume");
  const CommandRun again = run(resume, list);
  EXPECT_EQ(exit_status(again), 1) << "two left out had failed";
  EXPECT_EQ(again.standard_output,
            "brisel: 0 jobs\n"
            "       3  left out: in the joblog already, with status 0\n"
            "       2  left out: in the joblog already, with another status\n");
  EXPECT_EQ(file_bytes(at("log")), first);

  // The failed ones again, one of them mended: new lines at the end.
  write_bytes_to(at("d\\e/brisel.sis"), good_input);
  resume[4] = "--resume-failed";
  const CommandRun failed = run(resume, list);
  EXPECT_EQ(exit_status(failed), 1);
  EXPECT_EQ(failed.standard_output,
            "brisel: 2 jobs\n       1  status 0: " + readme_meaning("0") +
                "\n       1  status 106: " + readme_meaning("106") +
                "\n       3  left out: in the joblog already, with status 0\n");
  const std::string second = file_bytes(at("log"));
  EXPECT_EQ(second.compare(0, first.size(), first), 0);
  EXPECT_EQ(joblog_results(at("log")).size(), 7u);

  // A last line that a killed run cut short is dropped, and its folder
  // runs again; with only "a" named, the others are not run.
  write_bytes_to(at("log"), second + "a\t0\t\t0.00");
  write_bytes_to(at("a/brisel.val"), "");
  resume[4] = "--resume";
  const CommandRun cut = run(resume, std::string("x\0a\0", 4));
  EXPECT_EQ(exit_status(cut), 1);
  EXPECT_EQ(file_bytes(at("a/brisel.val")), "") << "a was left out";
  EXPECT_EQ(file_bytes(at("log")).compare(0, second.size(), second), 0);
  EXPECT_EQ(read_joblog(at("log")).back().folder, "x");
  EXPECT_EQ(joblog_results(at("log")).size(), 8u);

  // A line that is no joblog line is not taken for one.
  write_bytes_to(at("log"), second + "a 0\n");
  const CommandRun bad = run(resume, list);
  EXPECT_EQ(exit_status(bad), 203);
  EXPECT_EQ(bad.standard_error,
            "sisval run: cannot resume from the joblog log: line 8 is no "
            "joblog line\n");
  EXPECT_EQ(bad.standard_output, "");

  // No joblog yet: every folder runs.
  unlink(at("log").c_str());
  EXPECT_EQ(exit_status(run(resume, list)), 1);
  EXPECT_EQ(joblog_results(at("log")).size(), 5u);
}

TEST_F(Runner, ResumeAfterAStopLogsEveryFolderOnce) {
  // 40,000 folders, every tenth with a bad month, stopped a while into the
  // run by SIGTERM, which lets the running jobs finish, or by SIGKILL,
  // which loses the lines not yet written and may cut the last; resumed
  // with the same list, every folder has one line in the end.
  constexpr int count = 40000;
  const ScratchFolder scratch("runner_resume");
  const std::string& top = scratch.path();
  ASSERT_FALSE(top.empty());
  std::string list;
  for (int i = 0; i < count; i++) {
    const std::string name = std::to_string(i);
    std::string folder = top + "/";
    folder += name;
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    write_bytes_to(folder + "/brisel.sis",
                   i % 10 == 9 ? "2000 14 1\r\n" : good_input);
    list += name;
    list += '\n';
  }
  write_bytes_to(top + "/list", list);
  for (const int signal_number : {SIGTERM, SIGKILL}) {
    const std::string log = top + "/log";
    unlink(log.c_str());
    Command c = command_in(
        top, {runner, "run", "-j", "4", "--joblog", log, "--resume", "brisel"});
    c.input_path = top + "/list";
    StartedCommand started = start_command(c);
    const bool logging = wait_until([&] { return joblog_lines(log) > 0; });
    kill(started.pid, logging ? signal_number : SIGKILL);
    ASSERT_TRUE(logging) << "no joblog line came";
    const CommandRun stopped = finish_command(started, c);
    EXPECT_TRUE(ended_by(stopped, signal_number)) << stopped.wait_status;
    const size_t before = joblog_lines(log);
    EXPECT_LT(before, static_cast<size_t>(count)) << "the stop came too late";
    const CommandRun resumed = run_command(c);
    EXPECT_EQ(exit_status(resumed), 1) << strsignal(signal_number);

    std::vector<int> logged(count, 0);
    for (const JoblogLine& line : read_joblog(log)) {
      const int i = std::stoi(line.folder);
      ASSERT_TRUE(i >= 0 && i < count) << line.folder;
      logged[static_cast<size_t>(i)]++;
      EXPECT_EQ(line.status, i % 10 == 9 ? "201" : "0") << i;
    }
    for (int i = 0; i < count; i++) {
      ASSERT_EQ(logged[static_cast<size_t>(i)], 1)
          << strsignal(signal_number) << ", folder " << i;
      std::string output = top + "/";
      output += std::to_string(i) + "/brisel.val";
      ASSERT_EQ(file_bytes(output), i % 10 == 9 ? "<none>" : good_output) << i;
      unlink(output.c_str());
    }
  }
}

// The progress line's last text, from what a terminal showed: each is "\r",
// the text, and ESC [ K.
std::string last_progress(const std::string& shown) {
  const size_t end = shown.rfind("\033[K");
  if (end == std::string::npos) return "<none in \"" + shown + "\">";
  const size_t start = shown.rfind('\r', end);
  return shown.substr(start + 1, end - start - 1);
}

TEST_F(Runner, ProgressLineOnATerminalCountsTheFailures) {
  std::vector<std::string> args = {runner, "run", "-j", "3", "brisel"};
  std::string list;
  for (int i = 0; i < 40; i++) {
    add_folder(std::to_string(i), i % 4 == 3 ? "2000 14 1\r\n" : good_input);
    args.push_back(std::to_string(i));
    list += std::to_string(i) + "\n";
  }
  for (const bool from_input : {false, true}) {
    int terminal = -1;
    int out[2], in[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(in), 0);
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
      // Standard error is the terminal; the summary and the list are not.
      dup2(out[1], STDOUT_FILENO);
      dup2(in[0], STDIN_FILENO);
      for (int fd = 3; fd < 1024; fd++) close(fd);
      if (chdir(root.c_str()) != 0) _exit(127);
      alarm(60);
      std::vector<char*> argv;
      argv.reserve(args.size() + 1);
      for (std::string& word : args) argv.push_back(word.data());
      if (from_input) argv.resize(5);
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    close(out[1]);
    close(in[0]);
    std::string shown;
    char block[4096];
    if (from_input) {
      ASSERT_EQ(write(in[1], list.data(), list.size()),
                static_cast<ssize_t>(list.size()));
      // The list is kept open until a tick has drawn the line of all 40,
      // so that the line drawn while the run goes on is seen too.
      while (shown.find("40 jobs, ") == std::string::npos) {
        const ssize_t n = read(terminal, block, sizeof block);
        if (n <= 0) break;
        shown.append(block, static_cast<size_t>(n));
      }
    }
    close(in[1]);
    // The terminal reads EIO once the runner, its last user, has ended.
    for (ssize_t n; (n = read(terminal, block, sizeof block)) > 0;) {
      shown.append(block, static_cast<size_t>(n));
    }
    close(terminal);
    std::string summary;
    for (ssize_t n; (n = read(out[0], block, sizeof block)) > 0;) {
      summary.append(block, static_cast<size_t>(n));
    }
    close(out[0]);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 1)
        << wait_status;
    const std::string text = last_progress(shown);
    EXPECT_TRUE(matches(text, from_input ? "40 jobs, [0-9]+ jobs/s, 10 failed"
                                         : "40 of 40 jobs, [0-9]+ jobs/s, 10 "
                                           "failed"))
        << text;
    EXPECT_EQ(summary.compare(0, 15, "brisel: 40 jobs"), 0) << summary;
  }
}

}  // namespace
