// The guard's walk of a folder a step at a time, as root on a kernel
// without openat2 (strace takes it away): an empty name, a link to an
// absolute path where only root may have made it, a run of links longer
// than the kernel follows, a file named as a folder, and a link in a folder of
// root's that others may write.  As root only; skipped otherwise.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/runner_fixture.h"

namespace {

using RunnerGuardWalk = RunnerTest;

TEST_F(RunnerGuardWalk, FoldersWalkedAStepAtATime) {
  if (geteuid() != 0) GTEST_SKIP() << "the guard is root's";
  if (run_command(command_in("", {"strace", "-V"})).wait_status != 0) {
    GTEST_SKIP() << "no strace";
  }
  add_folder("real", good_input);
  ASSERT_EQ(symlink(at("real").c_str(), at("absolute").c_str()), 0);
  // l0 leads to l1 and so on, l41 to the folder: 42 links in a row.
  for (int i = 0; i <= 41; i++) {
    const std::string next = i == 41 ? "real" : "l" + std::to_string(i + 1);
    ASSERT_EQ(symlink(next.c_str(), at("l" + std::to_string(i)).c_str()), 0);
  }
  ASSERT_EQ(mkdir(at("open").c_str(), 0755), 0);
  ASSERT_EQ(chmod(at("open").c_str(), 0777), 0);
  ASSERT_EQ(symlink(at("real").c_str(), at("open/link").c_str()), 0);

  std::vector<std::string> words =
      runner_under_strace({"-e", "inject=openat2:error=ENOSYS"});
  words.insert(words.end(), {"run", "-j", "1", "--joblog", "log", "brisel"});
  const CommandRun result = run_command(command_in(
      root, words, "\nabsolute\nl0\nopen/link\nreal/brisel.sis\nmissing\n"));
  std::map<std::string, std::string> failures;
  for (const JoblogLine& line : read_joblog(at("log"))) {
    failures[line.folder] = line.failure;
  }
  const std::string cannot = "cannot enter the folder: ";
  EXPECT_EQ(failures,
            (std::map<std::string, std::string>{
                {"", cannot + strerror(ENOENT)},
                {"absolute", ""},
                {"l0", cannot + strerror(ELOOP)},
                {"missing", cannot + strerror(ENOENT)},
                {"real/brisel.sis", cannot + strerror(ENOTDIR)},
                {"open/link", cannot + "link is a link in a folder that "
                                       "another user may write"}}))
      << result.standard_output << result.standard_error;
  EXPECT_EQ(file_bytes(at("real/brisel.val")), good_output);
}

}  // namespace
