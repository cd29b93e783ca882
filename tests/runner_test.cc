// The runner's own behaviour: its command line, the folders it cannot
// enter, the lists it reads, the joblog and the summary it writes, few file
// descriptors and threads, and its own failures.  Stops, timeouts and
// resumed runs are tests/runner_stop_test.cc's; root over others' folders
// tests/runner_guard_test.cc's.  That each job leaves its folder as the
// program alone does is the whole-program tables' part
// (tests/through_runner.h) and the differential test's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "tests/runner_fixture.h"

namespace {

using Runner = RunnerTest;

// A refusal is checked from both sides: the whole standard error is put together from the case's
// words and the usage and compared byte for byte, and the files a run could have made or changed
// are compared with what they were before. A new message needs its exact words here, or the case
// fails.
TEST_F(Runner, RefusesBadUsageAndRunsNothing) {
  const std::string tools = "the tools are " + listed_tools_in_words();
  static const struct {
    const char* name;
    std::vector<std::string> args;
    const char* said;  // the line before the usage line on standard error
  } cases[] = {
      {"no command", {}, "no command"},
      {"an unknown command", {"go", "brisel", "a"}, "no command 'go'"},
      {"no tool", {"run"}, "no tool named; "},
      {"an unknown tool", {"run", "brisl", "a"}, "no tool named 'brisl'; "},
      {"a tool after --", {"run", "--", "-j", "a"}, "no tool named '-j'; "},
      {"-j 0",
       {"run", "-j", "0", "brisel", "a"},
       "-j takes a number of jobs from 1 to 1000, not '0'"},
      {"-j past the most",
       {"run", "-j1001", "brisel", "a"},
       "-j takes a number of jobs from 1 to 1000, not '1001'"},
      {"-j not a number",
       {"run", "-j", "x", "brisel", "a"},
       "-j takes a number of jobs from 1 to 1000, not 'x'"},
      {"-j with more than digits",
       {"run", "-j", "4x", "brisel", "a"},
       "-j takes a number of jobs from 1 to 1000, not '4x'"},
      {"-j without a number",
       {"run", "-j"},
       "-j takes a number of jobs from 1 to 1000, not ''"},
      {"--joblog without a file",
       {"run", "--joblog"},
       "--joblog takes a file name"},
      {"--joblog= without a file",
       {"run", "--joblog=", "brisel", "a"},
       "--joblog takes a file name"},
      {"--joblog on a task file",
       {"run", "--joblog", "a/brisel.val", "brisel", "a"},
       "--joblog a/brisel.val has the name of a task file of brisel, which a "
       "job would read or write: name it otherwise"},
      {"--joblog on a link to a task file",
       {"run", "--joblog=to input", "brisel", "a"},
       "--joblog to input has the name of a task file of brisel, which a job "
       "would read or write: name it otherwise"},
      {"--timeout 0",
       {"run", "--timeout", "0", "brisel", "a"},
       "--timeout takes a number of seconds over 0, as 2 or 0.5, not '0'"},
      {"--timeout with four decimals",
       {"run", "--timeout=0.0001", "brisel", "a"},
       "--timeout takes a number of seconds over 0, as 2 or 0.5, not "
       "'0.0001'"},
      {"--timeout not a number",
       {"run", "--timeout", "2s", "brisel", "a"},
       "--timeout takes a number of seconds over 0, as 2 or 0.5, not '2s'"},
      {"--resume without a joblog",
       {"run", "--resume", "brisel", "a"},
       "--resume and --resume-failed need --joblog FILE"},
      {"--resume and --resume-failed",
       {"run", "--joblog", "log", "--resume", "--resume-failed", "brisel", "a"},
       "--resume and --resume-failed exclude each other"},
      {"an unknown option", {"run", "-x", "brisel", "a"}, "unknown option -x"},
      {"a long option's longer name",
       {"run", "--joblogs", "log", "brisel", "a"},
       "unknown option --joblogs"},
  };
  add_folder("a", good_input);
  // The link's own name is not that of a task file, so a check of the spelled name alone would let
  // it pass. Its target is relative and is resolved from the folder that holds the link.
  symlink("a/brisel.sis", at("to input").c_str());
  for (const auto& c : cases) {
    const CommandRun result = run(c.args);
    EXPECT_EQ(exit_status(result), 202) << c.name;
    EXPECT_EQ(result.standard_output, "") << c.name;
    std::string said = std::string("sisval: ") + c.said;
    // A message that ends in a blank goes on with the list of tools: "no tool named; " becomes "no
    // tool named; the tools are ...". The other messages end where the table ends them, so a blank
    // left by accident at the end of one would add the list to it.
    if (said.back() == ' ') said += tools;
    said += "\n";
    said += run_usage;
    EXPECT_EQ(result.standard_error, said) << c.name;
    EXPECT_EQ(file_bytes(at("a/brisel.val")), "<none>") << c.name;
    // The input must still be whole, above all in the two cases whose joblog leads to it: a runner
    // that opened its joblog for writing before it refused the name would have emptied the file.
    EXPECT_EQ(file_bytes(at("a/brisel.sis")), good_input) << c.name;
    EXPECT_EQ(file_bytes(at("log")), "<none>") << c.name;
  }
}

// Only the first and the last part of the help are compared, so the text between them can change
// without this test. The usage must be the very start, and the list of tools the very end.
TEST_F(Runner, HelpNamesTheUsageAndTheTools) {
  for (const auto& args : {std::vector<std::string>{"--help"},
                           std::vector<std::string>{"run", "-h"}}) {
    const CommandRun result = run(args);
    EXPECT_EQ(exit_status(result), 0) << args.back();
    EXPECT_EQ(result.standard_output.compare(0, run_usage.size(), run_usage), 0)
        << result.standard_output;
    const std::string end =
        "TOOL is " + listed_tools_in_words() + ".  See sisval(1).\n";
    // The sizes are unsigned: were the output shorter than the end looked for, the subtraction
    // below would wrap round to a huge position and substr would throw. The assertion stops the
    // test before that.
    ASSERT_GE(result.standard_output.size(), end.size());
    EXPECT_EQ(result.standard_output.substr(result.standard_output.size() -
                                            end.size()),
              end);
  }
}

TEST_F(Runner, TakesEachFormOfTheOptions) {
  static const struct {
    const char* name;
    std::vector<std::string> args;  // after "run"; the joblog is log
    // Each result is the folder, the status and the failure with a blank between them, so a job
    // that went well ends in a blank: "a 0 ". They stand sorted by bytes, not in the order of the
    // command line: "-x 0 " comes before "a 0 " though a was named first.
    std::vector<std::string> results;
  } cases[] = {
      {"-j 1000", {"-j", "1000", "--joblog", "log", "brisel", "a"}, {"a 0 "}},
      {"-j1000", {"-j1000", "--joblog", "log", "brisel", "a"}, {"a 0 "}},
      {"--joblog=FILE", {"--joblog=log", "brisel", "a"}, {"a 0 "}},
      {"-- before the tool",
       {"--joblog", "log", "--", "brisel", "a", "-x"},
       {"-x 0 ", "a 0 "}},
      {"a folder like an option after the tool",
       {"--joblog", "log", "brisel", "-j", "a"},
       {"-j 1 cannot enter the folder: No such file or directory", "a 0 "}},
      {"--timeout=S",
       {"--timeout=2.5", "--joblog", "log", "brisel", "a"},
       {"a 0 "}},
  };
  add_folder("a", good_input);
  add_folder("-x", good_input);
  for (const auto& c : cases) {
    std::vector<std::string> args = {"run"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandRun result = run(args);
    // The status expected of the run follows from the table: 0 if each result holds " 0 ",
    // otherwise 1. "-j 1 cannot enter the folder: ..." holds none, so that case expects 1 although
    // a itself goes well.
    const bool all_good = std::all_of(
        c.results.begin(), c.results.end(), [](const std::string& r) {
          return r.find(" 0 ") != std::string::npos;
        });
    EXPECT_EQ(exit_status(result), all_good ? 0 : 1) << c.name;
    EXPECT_EQ(result.standard_error, "") << c.name;
    // The cases share one joblog and none resumes, so each run must begin it afresh. Were lines
    // added to those of the run before, the second case would find "a 0 " twice.
    EXPECT_EQ(joblog_results(at("log")), c.results) << c.name;
    EXPECT_EQ(file_bytes(at("a/brisel.val")), good_output) << c.name;
    // Without this the next case could pass on the output of this one.
    unlink(at("a/brisel.val").c_str());
  }
}

TEST_F(Runner, AnEmptyListIsNoJobAndStatusZero) {
  for (const bool nul_ended : {false, true}) {
    std::vector<std::string> args = {"run", "--joblog", "log", "brisel"};
    // The option goes in straight after "run", before the tool: what follows the tool is taken for
    // a folder, even when it looks like an option.
    if (nul_ended) args.insert(args.begin() + 1, "-0");
    const CommandRun result = run(args, "");
    EXPECT_EQ(exit_status(result), 0) << nul_ended;
    EXPECT_EQ(result.standard_output, "brisel: 0 jobs\n") << nul_ended;
    EXPECT_EQ(result.standard_error, "") << nul_ended;
    EXPECT_EQ(file_bytes(at("log")), "") << nul_ended;
  }
}

TEST_F(Runner, FoldersThatCannotBeEnteredFailAloneWithStatusOne) {
  add_folder("good", good_input);
  add_folder("listless", good_input);  // may be entered but not listed
  add_folder("closed", good_input);    // may not be entered, but by root
  // Mode 0311 lets the owner enter the folder and make files in it but not read its list of names.
  // A runner that needed to read the folder itself, and not only to reach the files in it by name,
  // would fail here.
  chmod(at("listless").c_str(), 0311);
  chmod(at("closed").c_str(), 0);
  write_bytes_to(at("plain"), "");
  // As root, and again as a user without root's rights, who may not enter
  // the closed folder: a check that only root passes must fail there.
  std::vector<int> users = {-1};
  if (unprivileged_user() >= 0) users.push_back(unprivileged_user());
  for (const int user : users) {
    // Only a run left as the test's own user, with that user root, may enter the closed folder. A
    // run with a user set expects the refusal, and so does the first one when the test is not
    // root's.
    const bool as_root = user < 0 && geteuid() == 0;
    if (user >= 0) give_to(user);
    // Both outputs go before each user's run, or the second run could pass on what the first one
    // wrote.
    unlink(at("good/brisel.val").c_str());
    unlink(at("listless/brisel.val").c_str());
    Command c = command({"run", "--joblog", "log", "brisel", "good", "missing",
                         "plain", "plain/below", "listless", "closed"});
    c.user = user;
    const CommandRun result = run_command(c);
    EXPECT_EQ(exit_status(result), 1) << user;
    // Sorted by bytes, as the results come: "plain 1 ..." stands before "plain/below 1 ..."
    // because a blank (32) is less than a slash (47). The four folders that fail, or three for
    // root, must not keep good and listless from their outputs.
    const std::vector<std::string> expected = {
        as_root ? "closed 0 "
                : "closed 1 cannot enter the folder: Permission denied",
        "good 0 ",
        "listless 0 ",
        "missing 1 cannot enter the folder: No such file or directory",
        "plain 1 cannot enter the folder: Not a directory",
        "plain/below 1 cannot enter the folder: Not a directory",
    };
    EXPECT_EQ(joblog_results(at("log")), expected) << user;
    EXPECT_EQ(file_bytes(at("good/brisel.val")), good_output) << user;
    EXPECT_EQ(file_bytes(at("listless/brisel.val")), good_output) << user;
    EXPECT_NE(result.standard_output.find("status 1: the folder could not be "
                                          "entered\n"),
              std::string::npos)
        << result.standard_output;
  }
}

TEST_F(Runner, ReadsFolderListsAsTheyCome) {
  // The longest name kept whole names no folder (the system allows far
  // fewer bytes), and the next is logged cut, saying so.
  const std::string longest(65536, 'n');
  static const struct {
    const char* name;
    bool nul_ended;  // -0
    // Inputs that hold a NUL are built with their length, as a string made from the bare literal
    // would end at the first NUL. "a\0b c\0" is 6 bytes: a, NUL, b, blank, c, NUL; with 5 the last
    // NUL is left out, which is the case of a last name that is not ended.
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
       {"a\\0x 1 cannot enter the folder: its name holds a NUL byte"}},
      {"the longest name kept",
       false,
       longest + "\na\n",
       {"<65536 n> 1 cannot enter the folder: File name too long", "a 0 "}},
      {"a name past the longest kept",
       false,
       longest + "nn\na\n",
       {"<65536 n> 1 cannot enter the folder: its name is longer than 65536 "
        "bytes, and the joblog holds the first 65536",
        "a 0 "}},
  };
  // The longest name, shown short.
  const auto shown = [&](std::vector<std::string> results) {
    for (std::string& r : results) {
      // compare takes no more bytes than the result has, so a short one such as "a 0 " is just
      // unequal and stays as it is. The replacement keeps a failure's message from printing 65536
      // letters.
      if (r.compare(0, longest.size(), longest) == 0) {
        r.replace(0, longest.size(), "<65536 n>");
      }
    }
    // Shortening the name changes the order: "nnn..." sorts after "a 0 ", but "<65536 n>" sorts
    // before it, as < is 60 and a is 97. Both sides of the comparison go through here and so are
    // sorted alike.
    std::sort(results.begin(), results.end());
    return results;
  };
  add_folder("a", good_input);
  add_folder("b c", good_input);
  add_folder("d\ne", good_input);
  // Outputs are left in place from case to case, since the joblog alone is judged here. A folder
  // named twice is two jobs: "a\n\na\n" gives two lines for a, and one for the empty name between
  // them.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"run", "--joblog", "log", "brisel"};
    if (c.nul_ended) args.insert(args.begin() + 1, "-0");
    const CommandRun result = run(args, c.input);
    const bool all_good = std::all_of(
        c.results.begin(), c.results.end(), [](const std::string& r) {
          return r.find(" 0 ") != std::string::npos;
        });
    EXPECT_EQ(exit_status(result), all_good ? 0 : 1) << c.name;
    EXPECT_EQ(shown(joblog_results(at("log"))), shown(c.results)) << c.name;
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
    // The NUL is added as a character; as the string literal "\0" it would add nothing, and the
    // names would run together. The list has to be NUL-ended because one of the folders has an LF
    // in its name.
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
    // Jobs run at once may end in another order than that of the list, so each line is looked up
    // by its escaped name and not by its place.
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
    EXPECT_TRUE(matches(line->seconds, "[0-9]+\\.[0-9]{6}")) << line->seconds;
  }
  const std::string log = file_bytes(at("log"));
  // The LFs are counted in the raw bytes, apart from how read_joblog splits them. Seven cases and
  // the folder without an input make 8; an LF of a folder's name written as it is would make 9.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'),
            static_cast<long>(std::size(cases) + 1));
}

TEST_F(Runner, SummaryCountsEachStatusWithTheReadmesMeaning) {
  add_folder("a", good_input);
  add_folder("b", "2000 x 1\r\n");
  add_folder("c", good_input);
  add_folder("d", "2024 14 1\r\n");  // 201: a status over 127 counts too
  mkdir(at("no input").c_str(), 0755);
  const CommandRun result =
      run({"run", "brisel", "a", "b", "c", "d", "no input", "none"});
  EXPECT_EQ(exit_status(result), 1);
  // The statuses stand in rising order, each with its count set to the right in eight columns. Of
  // the six jobs a and c give the 2 of status 0, "none" cannot be entered, "no input" gives 2, b
  // gives 106 and d 201. The run's own status is 1 whatever the jobs' statuses are.
  EXPECT_EQ(result.standard_output,
            "brisel: 6 jobs\n"
            "       2  status 0: " +
                readme_meaning("0") +
                "\n"
                "       1  status 1: the folder could not be entered\n"
                "       1  status 2: " +
                readme_meaning("2") +
                "\n"
                "       1  status 106: " +
                readme_meaning("106") +
                "\n"
                "       1  status 201: " +
                readme_meaning("201") + "\n");
  EXPECT_EQ(result.standard_error, "");

  // A code of the operating system's own, from strace's fault injection.
  std::vector<std::string> words = runner_under_strace(
      {"-P", "brisel.sis", "-e", "inject=read:error=EOVERFLOW"});
  // The run starts inside a, so that the brisel.sis given to strace is the very file that the job
  // reads; "../a" leads back to the same folder.
  words.insert(words.end(), {"run", "brisel", "../a"});
  const CommandRun other = run_command(command_in(at("a"), words));
  EXPECT_EQ(exit_status(other), 1);
  // On Linux EOVERFLOW is 75, a status without a meaning of its own in the table, so the summary
  // gives the general one and adds the system's words for the code.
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
  // The kind of folder comes from three remainders of its number: by 6 the input, by 7 whether
  // there is one, by 5 whether an output was there before. The three have no common divisor, so
  // the combinations repeat only after 6 * 7 * 5 = 210 folders, and a count of 300 holds them all.
  // Number 31, for one, has no input (31 % 7 is 3) but an earlier output (31 % 5 is 1).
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
    // An earlier output shows what a job that fails does with it: kept, changed or removed, it
    // must come out the same in both runs compared.
    if (i % 5 == 1) write_bytes_to(folder + "/brisel.val", "previous\r\n");
  }
}

TEST_F(Runner, OneJobAtATimeOrManyGiveTheSameFolders) {
  constexpr int count = 300;
  std::string list;
  for (int i = 0; i < count; i++) list += std::to_string(i) + "\n";
  for (const char* jobs : {"1", "8"}) {
    // Each run has its own copy of the folders, made by the same rule, so the second cannot build
    // on the outputs of the first. The runner works inside that copy, which is why its joblog is
    // given as ../log.
    const std::string dir = at(std::string("jobs") + jobs);
    mkdir(dir.c_str(), 0755);
    add_mixed_folders(dir, count);
    const CommandRun result = run_command(command_in(
        dir, {runner, "run", "-j", jobs, "--joblog", "../log", "brisel"},
        list));
    EXPECT_EQ(exit_status(result), 1) << jobs;
    // The joblog is moved away under the run's name, for the next run would write over it:
    // "jobs1.log" and "jobs8.log" are then compared.
    std::rename(at("log").c_str(), (dir + ".log").c_str());
  }
  EXPECT_EQ(joblog_results(at("jobs1.log")), joblog_results(at("jobs8.log")));
  // Two joblogs that lack the same jobs would be equal too, so the number is checked as well. The
  // times, which differ from run to run, are no part of the results.
  EXPECT_EQ(joblog_results(at("jobs1.log")).size(), static_cast<size_t>(count));
  for (int i = 0; i < count; i++) {
    const std::string file = "/" + std::to_string(i) + "/brisel.val";
    EXPECT_EQ(file_bytes(at("jobs1") + file), file_bytes(at("jobs8") + file))
        << i;
  }
}

TEST_F(Runner, FewDescriptorsLimitTheJobsAtOnce) {
  // Standard input, output and error are open: with 16 descriptors, six
  // jobs of two each fit, with 5 one, with 4 none.  Descriptors inherited
  // at or above the limit take none of the numbers below it.
  constexpr int count = 100;
  std::vector<std::string> args = {"run", "-j", "15", "brisel"};
  for (int i = 0; i < count; i++) {
    add_folder(std::to_string(i), good_input);
    args.push_back(std::to_string(i));
  }
  // What counts is the numbers free below the limit, halved and rounded down: 16 - 3 = 13 gives
  // six jobs. With a limit of 8 and six descriptors inherited from 8 up, 8 - 3 = 5 are free, so
  // two jobs; taking all nine open ones from the limit would wrongly leave none. In the last case
  // 3 is inherited below the limit of 5, and the one number left is too few.
  static const struct {
    long limit;
    std::vector<int> inherited;
    int status;
  } cases[] = {
      {16, {}, 0},         {5, {}, 0},
      {4, {}, 203},        {8, {8, 9, 10, 11, 12, 13}, 0},  // 5 free: two jobs
      {6, {6, 7, 8}, 0},                                    // 3 free: one job
      {5, {3, 8, 9}, 203},                                  // 1 free: none
  };
  for (const auto& c : cases) {
    Command command = this->command(args);
    command.descriptor_limit = c.limit;
    command.inherited = c.inherited;
    const CommandRun result = run_command(command);
    const std::string name = "ulimit -n " + std::to_string(c.limit) + ", " +
                             std::to_string(c.inherited.size()) + " inherited";
    EXPECT_EQ(exit_status(result), c.status) << name;
    if (c.status == 0) {
      EXPECT_EQ(
          result.standard_output,
          "brisel: 100 jobs\n     100  status 0: " + readme_meaning("0") + "\n")
          << name;
      // Fewer jobs at once for want of descriptors is not worth a word to the user, although -j
      // asked for 15; only a run with no room for one job says so and fails.
      EXPECT_EQ(result.standard_error, "") << name;
    } else {
      EXPECT_EQ(
          result.standard_error,
          "sisval run: too few file descriptors free for a job (ulimit -n)\n")
          << name;
    }
  }
}

// The FIFOs of `fifos` that the runner, process `pid`, has open.
std::vector<size_t> opened_by(int pid, const std::vector<std::string>& fifos) {
  std::vector<size_t> opened;
  // Files that are no FIFO of the list, such as the joblog and the standard streams, are passed
  // over. What is returned are places in the list, which the caller uses for its writers too.
  for (const std::string& file : open_files(pid)) {
    const auto found = std::find(fifos.begin(), fifos.end(), file);
    if (found != fifos.end()) {
      opened.push_back(static_cast<size_t>(found - fifos.begin()));
    }
  }
  return opened;
}

TEST_F(Runner, EveryJobAtOnceFitsTheDescriptors) {
  // Inputs that wait: FIFOs that the test holds open and writes only once
  // every job the descriptors allow has its input open, so that (16 - 3 -
  // the joblog) / 2 jobs hold two descriptors each at once, and none may
  // fail for want of one.
  constexpr int count = 12;
  // From the 16 descriptors go the three standard ones and the joblog, and 12 / 2 = 6. Twice as
  // many jobs as that are given, so the descriptors of the first ones must be used again.
  constexpr int at_once = 6;
  std::vector<std::string> args = {"run",      "-j",  "15",
                                   "--joblog", "log", "brisel"};
  std::vector<std::string> fifos;
  std::vector<int> writers;
  for (int i = 0; i < count; i++) {
    const std::string name = std::to_string(i);
    ASSERT_EQ(mkdir(at(name).c_str(), 0755), 0);
    fifos.push_back(at(name + "/brisel.sis"));
    ASSERT_EQ(mkfifo(fifos.back().c_str(), 0644), 0);
    // Opened for reading and writing, a FIFO does not wait for a reader,
    // and the job's open does not wait for a writer.
    writers.push_back(open(fifos.back().c_str(), O_RDWR));
    args.push_back(name);
  }
  Command c = command(args);
  c.descriptor_limit = 16;
  StartedCommand started = start_command(c);
  int left = count;
  // The time limit makes a runner that opens too few inputs fail the check of what is left instead
  // of waiting for ever.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (left > 0 && std::chrono::steady_clock::now() < deadline) {
    const std::vector<size_t> opened = opened_by(started.pid, fifos);
    // The upper bound: a seventh input open at the same time would mean more jobs than there are
    // descriptors for. The lower bound is the wait below, which feeds nothing until six are open.
    EXPECT_LE(static_cast<int>(opened.size()), at_once);
    // Those not fed yet: a job fed may hold its FIFO a moment longer.
    std::vector<size_t> waiting;
    for (const size_t i : opened) {
      if (writers[i] >= 0) waiting.push_back(i);
    }
    // Unfed jobs stay blocked on their inputs, so this number can reach six only if six run at
    // once. The smaller of the two counts ends the test rightly when fewer than six jobs are left
    // to feed.
    if (static_cast<int>(waiting.size()) < std::min(at_once, left)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    for (const size_t i : waiting) {
      EXPECT_EQ(write(writers[i], good_input.data(), good_input.size()),
                static_cast<ssize_t>(good_input.size()));
      // The job reads to the end of its input only once no writer has the FIFO open, so it is
      // closed right after the write. That is sound only because the job was seen to have it open:
      // bytes in a FIFO that nobody holds are lost.
      close(writers[i]);
      writers[i] = -1;
      left--;
    }
  }
  // After a timeout some writers are still open. Closing them gives the jobs that wait on those
  // FIFOs an end of input, so that they do not hold up the end of the command.
  for (const int fd : writers) {
    if (fd >= 0) close(fd);
  }
  const CommandRun result = finish_command(started, c);
  EXPECT_EQ(left, 0) << "jobs never opened their inputs";
  EXPECT_EQ(exit_status(result), 0) << result.standard_output;
  EXPECT_EQ(joblog_results(at("log")).size(), static_cast<size_t>(count));
  for (const std::string& line : joblog_results(at("log"))) {
    EXPECT_NE(line.find(" 0 "), std::string::npos) << line;
  }
}

TEST_F(Runner, FailedJobsLeaveNoDescriptorOpen) {
  // Jobs that fail in every way a descriptor could be left behind, many
  // more of them than the descriptors allow at once, then good ones; as a
  // user without root's rights too, for whom a closed input and folder
  // fail.
  constexpr int rounds = 40;
  // The run has 6 * 40 = 240 jobs before the 20 good ones, and 16 - 3 - 1 = 12 descriptors for
  // them. One descriptor lost by each job of a single kind, 40 in all, would use those up long
  // before the end.
  std::vector<std::string> args = {"run",      "-j",  "15",
                                   "--joblog", "log", "brisel"};
  for (int i = 0; i < rounds; i++) {
    const std::string n = std::to_string(i);
    add_folder("bad " + n, "2000 x 1\r\n");  // 106, input open
    mkdir(at("none " + n).c_str(), 0755);    // 2
    mkdir(at("dir " + n).c_str(), 0755);     // 5, input a directory
    mkdir(at("dir " + n + "/brisel.sis").c_str(), 0755);
    add_folder("closed input " + n, good_input);  // 5 but for root
    chmod(at("closed input " + n + "/brisel.sis").c_str(), 0);
    add_folder("closed " + n, good_input);  // 1 but for root
    chmod(at("closed " + n).c_str(), 0);
    add_folder("out dir " + n, good_input);  // 5, output a directory
    mkdir(at("out dir " + n + "/brisel.val").c_str(), 0755);
    for (const char* kind :
         {"bad ", "none ", "dir ", "closed input ", "closed ", "out dir "}) {
      args.push_back(kind + n);
    }
  }
  // The good jobs come last on purpose: with descriptors lost on the way, they could not open
  // their files and would no longer give 0.
  for (int i = 0; i < 20; i++) {
    add_folder("good " + std::to_string(i), good_input);
    args.push_back("good " + std::to_string(i));
  }
  std::vector<int> users = {-1};
  if (unprivileged_user() >= 0) users.push_back(unprivileged_user());
  for (const int user : users) {
    const bool privileged = user < 0 && geteuid() == 0;
    if (user >= 0) give_to(user);
    Command c = command(args);
    c.descriptor_limit = 16;
    c.user = user;
    const CommandRun result = run_command(c);
    EXPECT_EQ(exit_status(result), 1) << user;
    std::map<std::string, int> statuses;
    for (const JoblogLine& line : read_joblog(at("log"))) {
      // The number is cut off at the last blank, as the names of the kinds hold blanks themselves:
      // "closed input 12" with status 5 is counted under "closed input 5".
      const std::string kind = line.folder.substr(0, line.folder.rfind(' '));
      statuses[kind + " " + line.status]++;
    }
    std::map<std::string, int> expected = {
        {"bad 106", rounds},
        {"none 2", rounds},
        {"dir 5", rounds},
        {"out dir 5", rounds},
        {"good 0", 20},
        {privileged ? "closed input 0" : "closed input 5", rounds},
        {privileged ? "closed 0" : "closed 1", rounds}};
    // The whole maps are compared, so a single job with another status fails the test twice over:
    // its own count falls short of 40 and a key that is not expected turns up.
    EXPECT_EQ(statuses, expected) << user;
    for (int i = 0; i < rounds; i++) {
      // Run as root, these two kinds go well and write an output. It is removed so that the next
      // user finds them as root did.
      unlink(at("closed input " + std::to_string(i) + "/brisel.val").c_str());
      unlink(at("closed " + std::to_string(i) + "/brisel.val").c_str());
    }
  }
}

TEST_F(Runner, ThreadsThatCannotBeMadeLeaveFewerJobsAtOnce) {
  // Threads refused from the third on or the second, as under ulimit -u or
  // a cgroup's limit of processes, by strace's fault injection; and all of
  // them.
  std::vector<std::string> args = runner_under_strace({"-e", ""});
  // The place of the empty option, to be filled in for each refusal: it is the last word but one,
  // with the runner's own after it. It has to be taken before the words of the run are added,
  // which move the end.
  const size_t injection = args.size() - 2;
  args.insert(args.end(), {"run", "-j", "8", "--joblog", "log", "brisel"});
  for (int i = 0; i < 50; i++) {
    add_folder(std::to_string(i), good_input);
    args.push_back(std::to_string(i));
  }
  for (const std::string& refused : thread_refusals()) {
    args[injection] = refusing_threads(refused);
    const CommandRun result = run_command(command_in(root, args));
    if (refused != "1+") {
      EXPECT_EQ(exit_status(result), 0) << result.standard_error;
      // Two or one, or one fewer where a sanitizer's runtime made a thread
      // of its own.
      EXPECT_TRUE(matches(result.standard_error,
                          "sisval run: only ([12]) of 8 threads could be made "
                          "\\(Resource temporarily unavailable\\): \\1 jobs? "
                          "at once\n"))
          << result.standard_error;
      EXPECT_EQ(joblog_results(at("log")).size(), 50u);
      for (int i = 0; i < 50; i++) {
        EXPECT_EQ(file_bytes(at(std::to_string(i) + "/brisel.val")),
                  good_output)
            << i;
        // The outputs go before the next refusal, or its jobs could pass on these. The check that
        // no job ran when all threads are refused needs it too.
        unlink(at(std::to_string(i) + "/brisel.val").c_str());
      }
    } else {
      EXPECT_EQ(exit_status(result), 203);
      EXPECT_EQ(result.standard_error,
                "sisval run: cannot make a thread for a job: Resource "
                "temporarily unavailable\n");
      EXPECT_EQ(result.standard_output, "");
      // The joblog is there but empty: it is begun before the threads are made, and lines of an
      // earlier refusal's run must not be left to pass for this one's.
      EXPECT_EQ(file_bytes(at("log")), "");
      EXPECT_EQ(file_bytes(at("0/brisel.val")), "<none>");
    }
  }
}

TEST_F(Runner, OwnFailuresGiveStatus203) {
  add_folder("a", good_input);
  mkdir(at("log dir").c_str(), 0755);
  const CommandRun unwritable =
      run({"run", "--joblog", "log dir", "brisel", "a"});
  EXPECT_EQ(exit_status(unwritable), 203);
  EXPECT_EQ(unwritable.standard_error,
            "sisval run: cannot write the joblog log dir: Is a directory\n");
  // The joblog has to be opened before the first job starts, so that a name that cannot be written
  // costs no work.
  EXPECT_EQ(file_bytes(at("a/brisel.val")), "<none>") << "a job ran";

  const CommandRun full = run({"run", "--joblog", "/dev/full", "brisel", "a"});
  EXPECT_EQ(exit_status(full), 203);
  EXPECT_EQ(full.standard_error,
            "sisval run: cannot write the joblog /dev/full: No space left on "
            "device\n");

  // A joblog whose first write fails stays failed, though later ones would
  // succeed: it must not be taken for whole.
  write_bytes_to(at("log"), "");
  std::vector<std::string> once = runner_under_strace(
      {"-P", at("log"), "-e", "inject=write:error=EIO:when=1"});
  once.insert(once.end(), {"run", "-j", "1", "--joblog", "log", "brisel"});
  std::string list;
  // A line for a takes at least 14 bytes (three for a, 0 and the LF, three tabs, eight for the
  // time), so 3000 jobs write some 42000: plenty comes after the one write that is refused.
  for (int i = 0; i < 3000; i++) list += "a\n";
  const CommandRun failed_once = run_command(command_in(root, once, list));
  EXPECT_EQ(exit_status(failed_once), 203);
  EXPECT_NE(
      failed_once.standard_error.find(
          "sisval run: cannot write the joblog log: Input/output error\n"),
      std::string::npos)
      << failed_once.standard_error;

  Command from_a_folder = command_in(root, {runner, "run", "brisel"});
  // A folder can be opened for reading but not read, so the failure comes from the read of the
  // list, not from the open.
  from_a_folder.input_path = root;
  const CommandRun unreadable = run_command(from_a_folder);
  EXPECT_EQ(exit_status(unreadable), 203);
  EXPECT_EQ(unreadable.standard_error,
            "sisval run: cannot read standard input: Is a directory\n");

  // The word after the script is the shell's $0, here the runner. With exec the runner takes the
  // place of the shell, so the status is its own.
  const CommandRun no_summary = run_command(command_in(
      root, {"/bin/sh", "-c", "exec \"$0\" run brisel a >/dev/full", runner}));
  EXPECT_EQ(exit_status(no_summary), 203);
  EXPECT_EQ(no_summary.standard_error,
            "sisval run: cannot write the summary: No space left on device\n");

  // Standard output and error closed: the joblog holds the job's line and
  // nothing else, and the summary's loss still gives 203.
  const CommandRun closed = run_command(command_in(
      root, {"/bin/sh", "-c", "exec \"$0\" run --joblog log brisel a >&- 2>&-",
             runner}));
  EXPECT_EQ(exit_status(closed), 203);
  // An open takes the lowest number that is free, so with 1 and 2 closed a joblog could become
  // descriptor 1 and receive the summary after its own line. One result and nothing more shows
  // that it did not.
  EXPECT_EQ(joblog_results(at("log")), std::vector<std::string>{"a 0 "});
  // The same for the list: with 0 closed, a joblog opened on that number would be read as an empty
  // list, and the run would end with 0 instead of the error.
  const CommandRun no_input = run_command(command_in(
      root,
      {"/bin/sh", "-c", "exec \"$0\" run --joblog log brisel <&-", runner}));
  EXPECT_EQ(exit_status(no_input), 203);
  EXPECT_EQ(no_input.standard_error,
            "sisval run: cannot read standard input: Bad file descriptor\n");
  EXPECT_EQ(file_bytes(at("log")), "");
}

}  // namespace
