// `sisval explain` as a whole program: its command line, the lines it
// prints in the order of its list, the lists it reads, the names of a
// joblog's failures, its status, and that it writes nothing in a folder.
// What each line says of a stop or a clean run is tests/explain_test.cc's.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/runner_fixture.h"

namespace {

using RunnerExplain = RunnerTest;

const std::string explain_usage =
    "usage: sisval explain [-0] [-j N] [--escaped] TOOL [DIR...]\n";

// brisel's located line of an input in `folder` whose field at `column`
// of line 1 stops the run with `status`.
std::string located(const std::string& folder, int column, int status,
                    const std::string& field) {
  return folder + "/brisel.sis:1:" + std::to_string(column) + ": error " +
         std::to_string(status) + ": " +
         readme_meaning(std::to_string(status)) + ": '" + field + "'";
}

// The lines of `text`, each without its LF.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "a last line without its LF";
  return lines;
}

// Every file under `dir`, by path, with its bytes.
std::map<std::string, std::string> files_under(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    files[entry.path().string()] = entry.is_regular_file()
                                       ? file_bytes(entry.path().string())
                                       : "<folder>";
  }
  return files;
}

TEST_F(RunnerExplain, RefusesBadUsage) {
  static const struct {
    const char* name;
    std::vector<std::string> args;
    const char* said;  // the line before the usage line on standard error
  } cases[] = {
      {"no tool", {"explain"}, "no tool named; "},
      {"an unknown tool", {"explain", "brisl", "a"}, "no tool named 'brisl'; "},
      {"-j 0",
       {"explain", "-j0", "brisel", "a"},
       "-j takes a number of jobs from 1 to 1000, not '0'"},
      {"-j without a number",
       {"explain", "-j"},
       "-j takes a number of jobs from 1 to 1000, not ''"},
      {"an option of run alone",
       {"explain", "--joblog", "log", "brisel"},
       "unknown option --joblog"},
      {"- for the tool", {"explain", "-", "a"}, "no tool named '-'; "},
  };
  add_folder("a", good_input);
  for (const auto& c : cases) {
    const CommandRun result = run(c.args);
    EXPECT_EQ(exit_status(result), 202) << c.name;
    EXPECT_EQ(result.standard_output, "") << c.name;
    EXPECT_EQ(result.standard_error.rfind(std::string("sisval: ") + c.said, 0),
              0u)
        << c.name << ": " << result.standard_error;
    EXPECT_TRUE(result.standard_error.size() > explain_usage.size() &&
                result.standard_error.compare(
                    result.standard_error.size() - explain_usage.size(),
                    explain_usage.size(), explain_usage) == 0)
        << c.name << ": " << result.standard_error;
  }
  for (const char* option : {"--help", "-h"}) {
    const CommandRun help = run({"explain", option});
    EXPECT_EQ(exit_status(help), 0) << option;
    EXPECT_NE(help.standard_output.find(explain_usage), std::string::npos)
        << option;
  }
  // After "--" the next word is the tool, whatever it begins with.
  const CommandRun ended = run({"explain", "-j", "1", "--", "brisel", "a"});
  EXPECT_EQ(exit_status(ended), 0) << ended.standard_error;
  EXPECT_EQ(ended.standard_output.rfind("a: ", 0), 0u) << ended.standard_output;
}

// A line a folder in the order given, whatever the number of jobs, with
// the status of `run` over the same folders; and nothing written there.
TEST_F(RunnerExplain, ALineAFolderInTheOrderOfTheList) {
  // Four kinds of folder in turn, and the line each must begin with.
  static const char* const inputs[] = {"2000 x 1\r\n", "2000 14 1\r\n",
                                       "2000 3 1\r\n", nullptr};
  const auto line = [](size_t kind, const std::string& folder) {
    switch (kind) {
      case 0: return located(folder, 6, 106, "x");
      case 1: return located(folder, 6, 201, "14");
      case 2: return folder + ": brisel read 2000 3 1 and counted it";
      default: return folder + ": cannot enter the folder: ";
    }
  };
  std::vector<std::string> args = {"explain", "-j", "", "brisel"};
  std::vector<std::string> wanted;
  for (size_t i = 0; i < 200; i++) {
    const std::string folder = "f" + std::to_string(i);
    if (inputs[i % 4] != nullptr) add_folder(folder, inputs[i % 4]);
    args.push_back(folder);
    wanted.push_back(line(i % 4, folder));
  }
  const auto before = files_under(root);
  for (const char* jobs : {"1", "8"}) {
    args[2] = jobs;
    const CommandRun result = run(args);
    EXPECT_EQ(exit_status(result), 1) << jobs;
    EXPECT_EQ(result.standard_error, "") << jobs;
    const std::vector<std::string> lines = lines_of(result.standard_output);
    ASSERT_EQ(lines.size(), wanted.size()) << jobs;
    for (size_t i = 0; i < lines.size(); i++) {
      EXPECT_EQ(lines[i].rfind(wanted[i], 0), 0u)
          << jobs << " jobs, line " << i << ": " << lines[i];
    }
  }
  EXPECT_EQ(files_under(root), before);
}

TEST_F(RunnerExplain, StatusZeroOnlyWhenEveryFolderRanClean) {
  add_folder("a", good_input);
  add_folder("b", good_input);
  add_folder("c", "2000 x 1\r\n");
  static const struct {
    std::vector<std::string> folders;
    int status;
    size_t lines;
  } cases[] = {
      {{"a", "b"}, 0, 2},
      {{"a", "c"}, 1, 2},
      {{"a", "missing"}, 1, 2},
      {{}, 0, 0},  // an empty list on standard input
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"explain", "brisel"};
    args.insert(args.end(), c.folders.begin(), c.folders.end());
    const CommandRun result = run(args);
    EXPECT_EQ(exit_status(result), c.status) << args.size();
    EXPECT_EQ(lines_of(result.standard_output).size(), c.lines) << args.size();
  }
}

// Arguments, standard input one a line or -0, and with --escaped the
// names as the joblog writes them, TAB and backslash among them.
TEST_F(RunnerExplain, ReadsTheListsOfRun) {
  const std::string odd = "tab\there back\\slash";
  add_folder("a", "2000 x 1\r\n");
  add_folder(odd, "2000 x 1\r\n");
  const std::string lines =
      located("a", 6, 106, "x") + "\n" + located(odd, 6, 106, "x") + "\n";
  static const struct {
    const char* name;
    std::vector<std::string> options;
    std::string input;
    std::string output;
  } cases[] = {
      {"arguments", {}, "", lines},
      {"lines", {}, "a\n" + odd + "\n", lines},
      {"a last line without LF", {}, "a\n" + odd, lines},
      {"-0", {"-0"}, std::string("a\0", 2) + odd + '\0', lines},
      {"--escaped", {"--escaped"}, "a\ntab\\there back\\\\slash\n", lines},
      {"--escaped with -0",
       {"--escaped", "-0"},
       std::string("a") + '\0' + "tab\\there back\\\\slash" + '\0',
       lines},
      {"a bad escape",
       {"--escaped"},
       "a\nback\\qslash\n",
       located("a", 6, 106, "x") + "\n" +
           "back\\qslash: no folder's name as a joblog writes it\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"explain"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("brisel");
    if (c.input.empty()) args.insert(args.end(), {"a", odd});
    const CommandRun result = run(args, c.input);
    EXPECT_EQ(exit_status(result), 1) << c.name;
    EXPECT_EQ(result.standard_output, c.output) << c.name;
  }
}

// The way the manual gives to find every bad field of a run: the first
// field of the joblog's failed lines, read with --escaped, whatever bytes
// the names hold.
TEST_F(RunnerExplain, ExplainsTheFailuresOfAJoblog) {
  const std::vector<std::string> bad = {"tab\tin", "back\\slash", "plain"};
  for (const std::string& folder : bad) add_folder(folder, "2000 14 1\r\n");
  add_folder("good", good_input);
  std::vector<std::string> args = {"run", "--joblog", "log", "brisel", "good"};
  args.insert(args.end(), bad.begin(), bad.end());
  ASSERT_EQ(exit_status(run(args)), 1);
  std::string failed;
  for (const JoblogLine& line : read_joblog(at("log"))) {
    if (line.status != "0") failed += line.folder + "\n";
  }
  const CommandRun result = run({"explain", "--escaped", "brisel"}, failed);
  EXPECT_EQ(exit_status(result), 1);
  std::vector<std::string> lines = lines_of(result.standard_output);
  std::vector<std::string> wanted;
  wanted.reserve(bad.size());
  for (const std::string& folder : bad) {
    wanted.push_back(located(folder, 6, 201, "14"));
  }
  std::sort(lines.begin(), lines.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(lines, wanted);
}

// An input that is no plain file is read once: a FIFO's writer is gone
// once the run has read it, and a second read would wait for ever.  Its
// field is located all the same.
TEST_F(RunnerExplain, AFifoIsReadOnce) {
  ASSERT_EQ(mkdir(at("a").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(at("a/brisel.sis").c_str(), 0644), 0);
  Command command = this->command({});
  command.words = {
      "sh", "-c",
      "printf '2000 x 1\\r\\n' > a/brisel.sis & writer=$!; "
      "\"$0\" explain brisel a; status=$?; kill $writer 2>/dev/null; "
      "exit $status",
      program};
  const CommandRun result = run_command(command);
  EXPECT_EQ(exit_status(result), 1);
  EXPECT_EQ(result.standard_output, located("a", 6, 106, "x") + "\n");
}

TEST_F(RunnerExplain, AnOutputThatCannotBeWrittenGives203) {
  // One line, written at the end, and lines enough to fill a block, so
  // that the first write fails while folders are still being explained.
  add_folder("a", good_input);
  std::string many;
  for (int i = 0; i < 2000; i++) many += "a\n";
  for (const std::string& list : {std::string("a\n"), many}) {
    Command command = this->command({}, list);
    command.words = {"sh", "-c", "exec \"$0\" explain brisel > /dev/full",
                     program};
    const CommandRun result = run_command(command);
    EXPECT_EQ(exit_status(result), 203) << list.size();
    EXPECT_EQ(result.standard_error,
              "sisval explain: cannot write: No space left on device\n")
        << list.size();
  }
}

TEST_F(RunnerExplain, AFolderTheGuardRefusesIsOneNotEntered) {
  // Run as root, a link in a folder that others may write is not followed,
  // though its input is a plain file: the folder is not entered, and so
  // not run twice.
  if (geteuid() != 0) GTEST_SKIP() << "the guard is root's";
  add_folder("a", "2000 x 1\r\n");
  ASSERT_EQ(mkdir(at("open").c_str(), 0777), 0);
  ASSERT_EQ(chmod(at("open").c_str(), 0777), 0);
  ASSERT_EQ(symlink("../a", at("open/link").c_str()), 0);
  const CommandRun result = run({"explain", "brisel", "open/link"});
  EXPECT_EQ(exit_status(result), 1);
  EXPECT_EQ(
      result.standard_output.rfind("open/link: cannot enter the folder: ", 0),
      0u)
      << result.standard_output;
}

// Each line of the run over folders "0" to "count - 1" of good input is
// its folder's, in order, and there is one a folder.
void expect_every_folder(const CommandRun& result, int count,
                         const std::string& name) {
  const std::vector<std::string> lines = lines_of(result.standard_output);
  EXPECT_EQ(lines.size(), static_cast<size_t>(count)) << name;
  for (size_t i = 0; i < lines.size(); i++) {
    EXPECT_EQ(lines[i].rfind(std::to_string(i) + ": ", 0), 0u)
        << name << ": " << lines[i];
  }
}

TEST_F(RunnerExplain, ThreadsThatCannotBeMadeLeaveFewerAtOnce) {
  // Threads refused from the third on or the second, by strace's fault
  // injection, as sisval run is refused them; and all of them.
  constexpr int count = 20;
  std::vector<std::string> args = runner_under_strace({"-e", ""});
  const size_t injection = args.size() - 2;
  args.insert(args.end(), {"explain", "-j", "8", "brisel"});
  for (int i = 0; i < count; i++) {
    add_folder(std::to_string(i), good_input);
    args.push_back(std::to_string(i));
  }
  for (const std::string& refused : thread_refusals()) {
    args[injection] = refusing_threads(refused);
    const CommandRun result = run_command(command_in(root, args));
    if (refused != "1+") {
      EXPECT_EQ(exit_status(result), 0) << refused << result.standard_error;
      EXPECT_TRUE(matches(result.standard_error,
                          "sisval explain: only ([12]) of 8 threads could be "
                          "made \\(Resource temporarily unavailable\\): \\1 "
                          "jobs? at once\n"))
          << refused << ": " << result.standard_error;
      expect_every_folder(result, count, refused);
    } else {
      EXPECT_EQ(exit_status(result), 203);
      EXPECT_EQ(result.standard_output, "");
      EXPECT_EQ(result.standard_error,
                "sisval explain: cannot make a thread: Resource temporarily "
                "unavailable\n");
    }
  }
}

TEST_F(RunnerExplain, FewDescriptorsLimitTheThreads) {
  // Standard input, output and error are open: with 16 descriptors six
  // threads of two each fit, with 5 one, with 4 none.
  constexpr int count = 20;
  std::vector<std::string> args = {"explain", "-j", "15", "brisel"};
  for (int i = 0; i < count; i++) {
    add_folder(std::to_string(i), good_input);
    args.push_back(std::to_string(i));
  }
  for (const long limit : {16L, 5L, 4L}) {
    Command command = this->command(args);
    command.descriptor_limit = limit;
    const CommandRun result = run_command(command);
    const std::string name = "ulimit -n " + std::to_string(limit);
    if (limit > 4) {
      EXPECT_EQ(exit_status(result), 0) << name << result.standard_error;
      EXPECT_EQ(result.standard_error, "") << name;
      expect_every_folder(result, count, name);
    } else {
      EXPECT_EQ(exit_status(result), 203) << name;
      EXPECT_EQ(result.standard_output, "") << name;
      EXPECT_EQ(result.standard_error,
                "sisval explain: too few file descriptors free for a job\n")
          << name;
    }
  }
}

TEST_F(RunnerExplain, AnInputThatCannotBeReadGives203) {
  Command from_a_folder = command_in(root, {program, "explain", "brisel"});
  from_a_folder.input_path = root;
  const CommandRun folder = run_command(from_a_folder);
  EXPECT_EQ(exit_status(folder), 203);
  EXPECT_EQ(folder.standard_error,
            "sisval explain: cannot read standard input: Is a directory\n");
  const CommandRun closed = run_command(command_in(
      root, {"/bin/sh", "-c", "exec \"$0\" explain brisel <&-", program}));
  EXPECT_EQ(exit_status(closed), 203);
  EXPECT_EQ(closed.standard_error,
            "sisval explain: cannot read standard input: Bad file "
            "descriptor\n");
}

}  // namespace
