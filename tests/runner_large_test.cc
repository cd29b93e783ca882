// The runner over a list of 100,000 folders read from standard input as
// they come: every job runs once, logged once, and leaves its folder as the
// program would.  How much memory such a list takes is the benchmark's to
// show (bench/run), not a test's.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <sstream>
#include <vector>

#include "tests/run_command.h"
#include "tests/scratch_folder.h"

namespace {

constexpr int folder_count = 100000;

TEST(RunnerLargeList, EveryFolderOfAHundredThousandRunsOnce) {
  const ScratchFolder scratch("runner_large");
  const std::string& top = scratch.path();
  ASSERT_FALSE(top.empty());
  // Every tenth folder holds a date with a bad month.
  std::string list;
  for (int i = 0; i < folder_count; i++) {
    const std::string name = std::to_string(i);
    std::string folder = top + "/";
    folder += name;
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    write_bytes_to(folder + "/brisel.sis",
                   i % 10 == 9 ? "2000 14 1\r\n" : "2000 3 1\r\n");
    list += name + "\n";
  }
  const CommandRun run = run_command(
      command_in(top, {RUNNER_PATH, "run", "--joblog", "log", "brisel"}, list));
  EXPECT_TRUE(WIFEXITED(run.wait_status) && WEXITSTATUS(run.wait_status) == 1)
      << run.standard_error;
  EXPECT_EQ(
      run.standard_output,
      "brisel: 100000 jobs\n"
      "   90000  status 0: the output file is written\n"
      "   10000  status 201: the input is outside the program's limits\n");
  std::vector<int> logged(folder_count, 0);
  std::istringstream log(file_bytes(top + "/log"));
  for (std::string line; std::getline(log, line);) {
    const int i = std::stoi(line.substr(0, line.find('\t')));
    ASSERT_TRUE(i >= 0 && i < folder_count) << line;
    logged[static_cast<size_t>(i)]++;
  }
  for (int i = 0; i < folder_count; i++) {
    ASSERT_EQ(logged[static_cast<size_t>(i)], 1) << "folder " << i;
    ASSERT_EQ(file_bytes(top + "/" + std::to_string(i) + "/brisel.val"),
              i % 10 == 9 ? "<none>" : "2000 2 27\r\n")
        << "folder " << i;
  }
}

}  // namespace
