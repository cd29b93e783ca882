// The runner's own behaviour: its command line, the folders it cannot
// enter, the lists it reads, the joblog and the summary it writes, few file
// descriptors, its own failures and Ctrl-C.  That each job leaves its
// folder as the program alone does is the whole-program tables' part
// (tests/through_runner.h) and the differential test's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/run_command.h"
#include "tests/scratch_folder.h"

namespace {

const std::string runner = RUNNER_PATH;
const std::string good_input = "2000 3 1\r\n";
const std::string good_output = "2000 2 27\r\n";
const std::string usage =
    "usage: sisval run [-0] [-j N] [--joblog FILE] TOOL [DIR...]\n";

struct JoblogLine {
  std::string folder;  // as written, escaped
  std::string status;
  std::string failure;
  std::string seconds;
};

// The joblog's lines in the order written.  A line that is not four fields
// and an LF fails the test.
std::vector<JoblogLine> read_joblog(const std::string& path) {
  std::vector<JoblogLine> lines;
  std::istringstream text(file_bytes(path));
  for (std::string line; std::getline(text, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) {
      fields.push_back(cell);
    }
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    EXPECT_EQ(fields.size(), 4u) << "joblog line: " << line;
    if (fields.size() != 4) continue;
    lines.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return lines;
}

// The joblog's lines as "FOLDER STATUS FAILURE", sorted: what a run gave
// whatever order its jobs ended in.
std::vector<std::string> joblog_results(const std::string& path) {
  std::vector<std::string> results;
  for (const JoblogLine& line : read_joblog(path)) {
    results.push_back(line.folder + " " + line.status + " " + line.failure);
  }
  std::sort(results.begin(), results.end());
  return results;
}

bool is_failure_line(const std::string& text, int code) {
  char head[32];
  snprintf(head, sizeof head, "Runtime error %03d at ", code);
  return std::regex_match(
      text, std::regex(std::string(head) + "[0-9A-F]{4}:[0-9A-F]{4}\\."));
}

// The short meaning that the README's table of statuses gives `status`, as
// the build's statuses.tsv holds it: a status, its meaning and its meaning
// in short a line.
std::string readme_meaning(const std::string& status) {
  std::ifstream list(SISVAL_STATUS_LIST);
  const std::string head = status + "\t";
  for (std::string line; std::getline(list, line);) {
    if (line.compare(0, head.size(), head) == 0)
      return line.substr(line.rfind('\t') + 1);
  }
  return "<no row for " + status + " in " SISVAL_STATUS_LIST ">";
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(root.empty()); }

  std::string at(const std::string& name) const { return root + "/" + name; }

  // A job folder holding `input` as brisel.sis.
  void add_folder(const std::string& name, const std::string& input) const {
    ASSERT_EQ(mkdir(at(name).c_str(), 0755), 0) << name;
    write_bytes_to(at(name) + "/brisel.sis", input);
  }

  // Runs the runner from the root with `args` after "sisval".
  CommandRun run(const std::vector<std::string>& args,
                 const std::string& input = "", long descriptors = 0) const {
    Command command = command_in(root, {runner}, input);
    command.words.insert(command.words.end(), args.begin(), args.end());
    command.descriptor_limit = descriptors;
    return run_command(command);
  }

  // The test's folder, removed with the fixture.
  const ScratchFolder scratch{"runner_test"};
  const std::string root = scratch.path();
};

int exit_status(const CommandRun& run) {
  return WIFEXITED(run.wait_status) ? WEXITSTATUS(run.wait_status) : -1;
}

TEST_F(Runner, RefusesBadUsageAndRunsNothing) {
  const char* tools =
      "the tools are brisel, gorlin, kavomi, kintra, tulsen_letters and "
      "tulsen_words";
  static const struct {
    const char* name;
    std::vector<std::string> args;
    const char* said;  // the line before the usage line on standard error
  } cases[] = {
      {"no command", {}, "no command"},
      {"an unknown command", {"go", "brisel", "a"}, "no command 'go'"},
      {"no tool", {"run"}, "no tool named; "},
      {"an unknown tool", {"run", "brisl", "a"}, "no tool named 'brisl'; "},
      {"-j 0",
       {"run", "-j", "0", "brisel", "a"},
       "-j takes a number of jobs from 1 to 1000, not '0'"},
      {"-j past the most",
       {"run", "-j1001", "brisel", "a"},
       "-j takes a number of jobs from 1 to 1000, not '1001'"},
      {"-j not a number",
       {"run", "-j", "x", "brisel", "a"},
       "-j takes a number of jobs from 1 to 1000, not 'x'"},
      {"-j without a number",
       {"run", "-j"},
       "-j takes a number of jobs from 1 to 1000, not ''"},
      {"--joblog without a file",
       {"run", "--joblog"},
       "--joblog takes a file name"},
      {"an unknown option", {"run", "-x", "brisel", "a"}, "unknown option -x"},
      {"an empty list",
       {"run", "brisel"},
       "no folders: standard input named none"},
      {"an empty list of NUL-ended names",
       {"run", "-0", "brisel"},
       "no folders: standard input named none"},
  };
  add_folder("a", good_input);
  for (const auto& c : cases) {
    const CommandRun result = run(c.args);
    EXPECT_EQ(exit_status(result), 202) << c.name;
    EXPECT_EQ(result.standard_output, "") << c.name;
    std::string said = std::string("sisval: ") + c.said;
    if (said.back() == ' ') said += tools;
    said += "\n";
    said += usage;
    EXPECT_EQ(result.standard_error, said) << c.name;
    EXPECT_EQ(file_bytes(at("a/brisel.val")), "<none>") << c.name;
  }
}

TEST_F(Runner, HelpNamesTheUsageAndTheTools) {
  for (const auto& args : {std::vector<std::string>{"--help"},
                           std::vector<std::string>{"run", "-h"}}) {
    const CommandRun result = run(args);
    EXPECT_EQ(exit_status(result), 0) << args.back();
    EXPECT_EQ(result.standard_output.compare(0, usage.size(), usage), 0)
        << result.standard_output;
    EXPECT_NE(result.standard_output.find("tulsen_letters and tulsen_words"),
              std::string::npos);
  }
}

TEST_F(Runner, FoldersThatCannotBeEnteredFailAloneWithStatusOne) {
  add_folder("good", good_input);
  add_folder("listless", good_input);  // may be entered but not listed
  add_folder("closed", good_input);    // may not be entered, but by root
  chmod(at("listless").c_str(), 0311);
  chmod(at("closed").c_str(), 0);
  write_bytes_to(at("plain"), "");
  const std::string closed =
      geteuid() == 0 ? "closed 0 "
                     : "closed 1 cannot enter the folder: Permission denied";
  const CommandRun result =
      run({"run", "--joblog", "log", "brisel", "good", "missing", "plain",
           "plain/below", "listless", "closed"});
  EXPECT_EQ(exit_status(result), 1);
  const std::vector<std::string> expected = {
      closed,
      "good 0 ",
      "listless 0 ",
      "missing 1 cannot enter the folder: No such file or directory",
      "plain 1 cannot enter the folder: Not a directory",
      "plain/below 1 cannot enter the folder: Not a directory",
  };
  EXPECT_EQ(joblog_results(at("log")), expected);
  EXPECT_EQ(file_bytes(at("good/brisel.val")), good_output);
  EXPECT_EQ(file_bytes(at("listless/brisel.val")), good_output);
  EXPECT_NE(result.standard_output.find("status 1: the folder could not be "
                                        "entered\n"),
            std::string::npos)
      << result.standard_output;
}

TEST_F(Runner, ReadsFolderListsAsTheyCome) {
  static const struct {
    const char* name;
    bool nul_ended;  // -0
    std::string input;
    std::vector<std::string> results;  // sorted, as joblog_results gives them
  } cases[] = {
      {"lines", false, "a\nb c\n", {"a 0 ", "b c 0 "}},
      {"a last line without its LF", false, "a\nb c", {"a 0 ", "b c 0 "}},
      {"NUL-ended names", true, std::string("a\0b c\0", 6), {"a 0 ", "b c 0 "}},
      {"a last name without its NUL",
       true,
       std::string("a\0b c", 5),
       {"a 0 ", "b c 0 "}},
      {"an LF inside a NUL-ended name",
       true,
       std::string("d\ne\0", 4),
       {"d\\ne 0 "}},
      {"an empty line names no folder",
       false,
       "a\n\na\n",
       {" 1 cannot enter the folder: No such file or directory", "a 0 ",
        "a 0 "}},
      {"CR LF lines keep the CR",
       false,
       "a\r\n",
       {"a\\r 1 cannot enter the folder: No such file or directory"}},
      {"a NUL inside a line",
       false,
       std::string("a\0x\n", 4),
       {std::string("a\0x", 3) +
        " 1 cannot enter the folder: its name holds a NUL byte"}},
  };
  add_folder("a", good_input);
  add_folder("b c", good_input);
  add_folder("d\ne", good_input);
  for (const auto& c : cases) {
    std::vector<std::string> args = {"run", "--joblog", "log", "brisel"};
    if (c.nul_ended) args.insert(args.begin() + 1, "-0");
    const CommandRun result = run(args, c.input);
    const bool all_good = std::all_of(
        c.results.begin(), c.results.end(), [](const std::string& r) {
          return r.find(" 0 ") != std::string::npos;
        });
    EXPECT_EQ(exit_status(result), all_good ? 0 : 1) << c.name;
    EXPECT_EQ(joblog_results(at("log")), c.results) << c.name;
  }
}

TEST_F(Runner, JoblogHasOneLineAJobWithItsFolderEscaped) {
  // TAB, CR, LF and backslash in a name are written as \t \r \n \\ .
  static const struct {
    std::string folder;
    std::string logged;
    std::string input;
    int status;
  } cases[] = {
      {"plain", "plain", good_input, 0},
      {"tab\there", "tab\\there", good_input, 0},
      {"cr\rhere", "cr\\rhere", good_input, 0},
      {"lf\nhere", "lf\\nhere", good_input, 0},
      {"back\\slash", "back\\\\slash", good_input, 0},
      {"bad number", "bad number", "2000 x 1\r\n", 106},
      {"month 14", "month 14", "2000 14 1\r\n", 201},
  };
  std::string list;
  for (const auto& c : cases) {
    add_folder(c.folder, c.input);
    list += c.folder + '\0';
  }
  list += std::string("missing input") + '\0';
  mkdir(at("missing input").c_str(), 0755);
  const CommandRun result =
      run({"run", "-0", "--joblog", "log", "brisel"}, list);
  EXPECT_EQ(exit_status(result), 1);
  const std::vector<JoblogLine> lines = read_joblog(at("log"));
  ASSERT_EQ(lines.size(), std::size(cases) + 1);
  for (const auto& c : cases) {
    const auto line =
        std::find_if(lines.begin(), lines.end(),
                     [&](const JoblogLine& l) { return l.folder == c.logged; });
    ASSERT_NE(line, lines.end()) << c.logged;
    EXPECT_EQ(line->status, std::to_string(c.status)) << c.logged;
    if (c.status == 0) {
      EXPECT_EQ(line->failure, "") << c.logged;
    } else {
      EXPECT_TRUE(is_failure_line(line->failure, c.status)) << line->failure;
    }
    EXPECT_TRUE(
        std::regex_match(line->seconds, std::regex("[0-9]+\\.[0-9]{6}")))
        << line->seconds;
  }
  const std::string log = file_bytes(at("log"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'),
            static_cast<long>(std::size(cases) + 1));
}

TEST_F(Runner, SummaryCountsEachStatusWithTheReadmesMeaning) {
  add_folder("a", good_input);
  add_folder("b", "2000 x 1\r\n");
  add_folder("c", good_input);
  mkdir(at("no input").c_str(), 0755);
  const CommandRun result =
      run({"run", "brisel", "a", "b", "c", "no input", "none"});
  EXPECT_EQ(exit_status(result), 1);
  EXPECT_EQ(result.standard_output,
            "brisel: 5 jobs\n"
            "       2  status 0: " +
                readme_meaning("0") +
                "\n"
                "       1  status 1: the folder could not be entered\n"
                "       1  status 2: " +
                readme_meaning("2") +
                "\n"
                "       1  status 106: " +
                readme_meaning("106") + "\n");
  EXPECT_EQ(result.standard_error, "");

  // A code of the operating system's own, from strace's fault injection.
  const CommandRun other = run_command(command_in(
      at("a"),
      {"/usr/bin/strace", "-f", "-o", "/dev/null", "-P", "brisel.sis", "-e",
       "inject=read:error=EOVERFLOW", runner, "run", "brisel", "../a"}));
  EXPECT_EQ(exit_status(other), 1);
  EXPECT_EQ(other.standard_output,
            "brisel: 1 job\n"
            "       1  status 75: " +
                readme_meaning("other") + " (" + strerror(EOVERFLOW) + ")\n");

  const CommandRun good = run({"run", "brisel", "a", "c"});
  EXPECT_EQ(exit_status(good), 0);
  EXPECT_EQ(good.standard_output, "brisel: 2 jobs\n       2  status 0: " +
                                      readme_meaning("0") + "\n");
}

// Folders of every kind of result, for runs that must agree.
void add_mixed_folders(const std::string& root, int count) {
  const std::string inputs[] = {
      good_input, "2000 x 1\r\n",   "2024 14 1\r\n", "1900 1 7\r\n",
      "",         "32767 13 20\r\n"};
  for (int i = 0; i < count; i++) {
    const std::string folder = root + "/" + std::to_string(i);
    mkdir(folder.c_str(), 0755);
    if (i % 7 != 3) {
      write_bytes_to(folder + "/brisel.sis",
                     inputs[static_cast<size_t>(i) % std::size(inputs)]);
    }
    if (i % 5 == 1) write_bytes_to(folder + "/brisel.val", "previous\r\n");
  }
}

TEST_F(Runner, OneJobAtATimeOrManyGiveTheSameFolders) {
  constexpr int count = 300;
  std::string list;
  for (int i = 0; i < count; i++) list += std::to_string(i) + "\n";
  for (const char* jobs : {"1", "8"}) {
    const std::string dir = at(std::string("jobs") + jobs);
    mkdir(dir.c_str(), 0755);
    add_mixed_folders(dir, count);
    const CommandRun result = run_command(command_in(
        dir, {runner, "run", "-j", jobs, "--joblog", "../log", "brisel"},
        list));
    EXPECT_EQ(exit_status(result), 1) << jobs;
    std::rename(at("log").c_str(), (dir + ".log").c_str());
  }
  EXPECT_EQ(joblog_results(at("jobs1.log")), joblog_results(at("jobs8.log")));
  EXPECT_EQ(joblog_results(at("jobs1.log")).size(), static_cast<size_t>(count));
  for (int i = 0; i < count; i++) {
    const std::string file = "/" + std::to_string(i) + "/brisel.val";
    EXPECT_EQ(file_bytes(at("jobs1") + file), file_bytes(at("jobs8") + file))
        << i;
  }
}

TEST_F(Runner, FewDescriptorsLimitTheJobsAtOnce) {
  // Standard input, output and error are open: with 16 descriptors, six
  // jobs of two each fit, with 5 one, with 4 none.
  constexpr int count = 100;
  std::vector<std::string> args = {"run", "-j", "15", "brisel"};
  for (int i = 0; i < count; i++) {
    add_folder(std::to_string(i), good_input);
    args.push_back(std::to_string(i));
  }
  for (const long limit : {16L, 5L}) {
    const CommandRun result = run(args, "", limit);
    EXPECT_EQ(exit_status(result), 0)
        << limit << ": " << result.standard_output;
    EXPECT_EQ(result.standard_output, "brisel: 100 jobs\n     100  status 0: " +
                                          readme_meaning("0") + "\n")
        << limit;
  }
  const CommandRun none = run(args, "", 4);
  EXPECT_EQ(exit_status(none), 203);
  EXPECT_EQ(
      none.standard_error,
      "sisval run: too few file descriptors free for a job (ulimit -n)\n");
}

TEST_F(Runner, OwnFailuresGiveStatus203) {
  add_folder("a", good_input);
  mkdir(at("log dir").c_str(), 0755);
  const CommandRun unwritable =
      run({"run", "--joblog", "log dir", "brisel", "a"});
  EXPECT_EQ(exit_status(unwritable), 203);
  EXPECT_EQ(unwritable.standard_error,
            "sisval run: cannot write the joblog log dir: Is a directory\n");
  EXPECT_EQ(file_bytes(at("a/brisel.val")), "<none>") << "a job ran";

  const CommandRun full = run({"run", "--joblog", "/dev/full", "brisel", "a"});
  EXPECT_EQ(exit_status(full), 203);
  EXPECT_EQ(full.standard_error,
            "sisval run: cannot write the joblog /dev/full: No space left on "
            "device\n");

  Command from_a_folder = command_in(root, {runner, "run", "brisel"});
  from_a_folder.input_path = root;
  const CommandRun unreadable = run_command(from_a_folder);
  EXPECT_EQ(exit_status(unreadable), 203);
  EXPECT_EQ(unreadable.standard_error,
            "sisval run: cannot read standard input: Is a directory\n");

  const CommandRun no_summary = run_command(command_in(
      root, {"/bin/sh", "-c", "exec \"$0\" run brisel a >/dev/full", runner}));
  EXPECT_EQ(exit_status(no_summary), 203);
  EXPECT_EQ(no_summary.standard_error,
            "sisval run: cannot write the summary: No space left on device\n");
}

// True once the process `pid` has taken SIGINT off its pending signals.
bool interrupt_taken(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 7, "ShdPnd:") == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) &
              (1u << (SIGINT - 1))) == 0;
    }
  }
  return true;
}

TEST_F(Runner, InterruptLetsTheRunningJobFinishAndStartsNoOther) {
  // The first folder's input is a FIFO: its job waits in a read until the
  // test writes the date, so that Ctrl-C comes while it runs.
  for (const bool from_input : {false, true}) {
    const std::string mode = from_input ? "stdin" : "arguments";
    const std::string dir = at(mode);
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/waits").c_str(), 0755);
    ASSERT_EQ(mkfifo((dir + "/waits/brisel.sis").c_str(), 0644), 0);
    for (const char* later : {"later1", "later2"}) {
      mkdir((dir + "/" + later).c_str(), 0755);
      write_bytes_to(dir + "/" + later + "/brisel.sis", good_input);
    }
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      for (int fd = 3; fd < 1024; fd++) close(fd);
      if (chdir(dir.c_str()) != 0) _exit(127);
      alarm(60);
      if (from_input) {
        execl(runner.c_str(), runner.c_str(), "run", "-j", "1", "--joblog",
              "log", "brisel", nullptr);
      } else {
        execl(runner.c_str(), runner.c_str(), "run", "-j", "1", "--joblog",
              "log", "brisel", "waits", "later1", "later2", nullptr);
      }
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (from_input) {
      // The next names stay unread: the pipe stays open till the end.
      const std::string names = "waits\n";
      ASSERT_EQ(write(in[1], names.data(), names.size()),
                static_cast<ssize_t>(names.size()));
    }
    // The job has the FIFO open once a writer may open it without waiting.
    int fifo = -1;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fifo < 0 && std::chrono::steady_clock::now() < deadline) {
      fifo = open((dir + "/waits/brisel.sis").c_str(), O_WRONLY | O_NONBLOCK);
      if (fifo < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(fifo, 0) << mode << ": the job never opened its input";
    kill(pid, SIGINT);
    while (!interrupt_taken(pid) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(write(fifo, good_input.data(), good_input.size()),
              static_cast<ssize_t>(good_input.size()));
    close(fifo);
    std::string printed;
    char block[4096];
    for (ssize_t n; (n = read(out[0], block, sizeof block)) > 0;) {
      printed.append(block, static_cast<size_t>(n));
    }
    close(out[0]);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    close(in[1]);

    EXPECT_TRUE(WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGINT)
        << mode << ": wait status " << wait_status;
    EXPECT_EQ(printed, "brisel: 1 job\n       1  status 0: " +
                           readme_meaning("0") + "\ninterrupted: " +
                           (from_input ? "the folders after these not run\n"
                                       : "2 folders not run\n"))
        << mode;
    EXPECT_EQ(file_bytes(dir + "/waits/brisel.val"), good_output) << mode;
    EXPECT_EQ(file_bytes(dir + "/later1/brisel.val"), "<none>") << mode;
    EXPECT_EQ(file_bytes(dir + "/later2/brisel.val"), "<none>") << mode;
    EXPECT_EQ(joblog_results(dir + "/log"),
              std::vector<std::string>{"waits 0 "})
        << mode;
  }
}

}  // namespace
