// The runner as root over folders that another user wrote: a user the test
// makes plants links at the task files and at a folder, and swaps a folder
// for a link while jobs run on it; root's files must stay as they were, and
// the jobs that meet a link fail with status 1 and say why.  The same with
// openat2 taken away (strace's fault injection), for the kernels without
// it.  As root only; skipped otherwise.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include "tests/runner_fixture.h"

namespace {

// A user made for the test and removed at its end, whatever happens.
class TestUser {
 public:
  TestUser() {
    const std::string name = "sisval-test-" + std::to_string(getpid());
    // useradd locks the user files, which another test may hold a moment.
    for (int attempt = 0; attempt < 20 && uid_ < 0; attempt++) {
      const CommandRun made =
          run_command(command_in("", {"useradd", "--system", "--no-create-home",
                                      "--shell", "/usr/sbin/nologin", name}));
      if (exit_status(made) == 0) {
        name_ = name;
        const passwd* entry = getpwnam(name.c_str());
        uid_ = entry != nullptr ? static_cast<int>(entry->pw_uid) : -1;
      } else {
        why_ = made.standard_error;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  }
  ~TestUser() {
    if (!name_.empty()) run_command(command_in("", {"userdel", name_}));
  }
  TestUser(const TestUser&) = delete;
  TestUser& operator=(const TestUser&) = delete;

  int uid() const { return uid_; }
  const std::string& why() const { return why_; }

 private:
  std::string name_;
  int uid_ = -1;
  std::string why_;
};

class RootGuard : public RunnerTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "runs only as root: it makes a user, and the guard is "
                      "root's";
    }
    RunnerTest::SetUp();
    user = std::make_unique<TestUser>();
    if (user->uid() < 0) {
      GTEST_SKIP() << "no user could be made: " << user->why();
    }
    // Root's own: a file only root may read, a file anyone may read, and a
    // folder only root may enter.
    write_bytes_to(at("secret"), "1999 12 31\r\n");
    chmod(at("secret").c_str(), 0600);
    write_bytes_to(at("precious"), "precious\r\n");
    mkdir(at("private").c_str(), 0700);
    // The user's folder, and what the user plants in it.
    mkdir(at("user").c_str(), 0755);
    add_folder("user/plain", good_input);
    add_folder("user/output link", good_input);
    symlink(at("precious").c_str(), at("user/output link/brisel.val").c_str());
    mkdir(at("user/input link").c_str(), 0755);
    symlink(at("secret").c_str(), at("user/input link/brisel.sis").c_str());
    symlink(at("private").c_str(), at("user/folder link").c_str());
    for (const char* name :
         {"user", "user/plain", "user/output link",
          "user/output link/brisel.sis", "user/output link/brisel.val",
          "user/input link", "user/input link/brisel.sis", "user/folder link",
          "user/plain/brisel.sis"}) {
      lchown(at(name).c_str(), static_cast<uid_t>(user->uid()),
             static_cast<gid_t>(user->uid()));
    }
    // Root's own link, in a folder only root may write: followed.
    symlink("user/plain", at("root link").c_str());
  }
  void TearDown() override {
    if (!root.empty()) RunnerTest::TearDown();
    user.reset();
  }

  // Root's files are as they were.
  void expect_roots_files_kept() const {
    EXPECT_EQ(file_bytes(at("precious")), "precious\r\n");
    EXPECT_EQ(file_bytes(at("secret")), "1999 12 31\r\n");
    EXPECT_EQ(file_bytes(at("private/brisel.val")), "<none>");
  }

  std::unique_ptr<TestUser> user;
};

// The runner's command, with openat2 there or taken away.
std::vector<std::string> runner_words(bool openat2) {
  if (openat2) return {runner};
  return runner_under_strace({"-e", "inject=openat2:error=ENOSYS"});
}

TEST_F(RootGuard, FollowsNoLinkThatAnotherUserPlanted) {
  for (const bool openat2 : {true, false}) {
    const char* how = openat2 ? "with openat2" : "without openat2";
    std::vector<std::string> words = runner_words(openat2);
    words.insert(words.end(), {"run", "--joblog", "log", "brisel", "user/plain",
                               "user/output link", "user/input link",
                               "user/folder link", "root link"});
    const CommandRun result = run_command(command_in(root, words));
    EXPECT_EQ(exit_status(result), 1) << how;
    const std::string where = "in a folder that another user may write";
    const std::vector<std::string> expected = {
        "root link 0 ",
        "user/folder link 1 cannot enter the folder: folder link is a link " +
            where,
        "user/input link 1 refused: brisel.sis is a link, " + where,
        "user/output link 1 refused: brisel.val is a link, " + where,
        "user/plain 0 ",
    };
    EXPECT_EQ(joblog_results(at("log")), expected) << how;
    expect_roots_files_kept();
    EXPECT_EQ(file_bytes(at("user/input link/brisel.val")), "<none>") << how;
    EXPECT_EQ(file_bytes(at("user/plain/brisel.val")), good_output) << how;
    unlink(at("user/plain/brisel.val").c_str());
  }
}

TEST_F(RootGuard, AFolderSwappedForALinkWhileJobsRunOnIt) {
  // The user swaps a folder and a link into root's private folder, again
  // and again, while root runs many jobs in the folder: each job enters
  // the folder or refuses the link, and none writes into the private one.
  symlink(at("private").c_str(), at("user/decoy").c_str());
  lchown(at("user/decoy").c_str(), static_cast<uid_t>(user->uid()),
         static_cast<gid_t>(user->uid()));
  std::atomic<bool> done{false};
  std::atomic<long> swaps{0};
  std::thread swapper([&] {
    const std::string plain = at("user/plain");
    const std::string decoy = at("user/decoy");
    while (!done) {
      if (renameat2(AT_FDCWD, plain.c_str(), AT_FDCWD, decoy.c_str(),
                    RENAME_EXCHANGE) == 0) {
        swaps++;
      }
    }
  });
  for (const bool openat2 : {true, false}) {
    std::vector<std::string> words = runner_words(openat2);
    words.insert(words.end(), {"run", "-j", "8", "--joblog", "log", "brisel"});
    std::string list;
    for (int i = 0; i < 2000; i++) list += "user/plain\n";
    const CommandRun result = run_command(command_in(root, words, list));
    EXPECT_EQ(exit_status(result), 1) << openat2;
    std::map<std::string, int> results;
    for (const std::string& line : joblog_results(at("log"))) results[line]++;
    EXPECT_EQ(results.size(), 2u) << openat2;
    EXPECT_GT(results["user/plain 0 "], 0) << openat2;
    EXPECT_GT(results["user/plain 1 cannot enter the folder: plain is a link "
                      "in a folder that another user may write"],
              0)
        << openat2;
    expect_roots_files_kept();
  }
  done = true;
  swapper.join();
  EXPECT_GT(swaps.load(), 0);
}

}  // namespace
