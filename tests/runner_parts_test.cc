// The runner's parts taken one at a time, in this process: the options of
// sisval run, the joblog's lines read back and written, and the list of
// folders read from a descriptor and stopped while a thread waits on it.
// The whole runs of tests/runner_test.cc reach these cases seldom or only
// by chance.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/folders.h"
#include "runner/joblog.h"
#include "runner/options.h"
#include "runner/pool.h"
#include "runner/wake.h"

namespace {

struct OptionsCase {
  std::vector<std::string> words;  // after "run"
  Parsed parsed;
  std::string why;  // the start of what a bad usage says
};

TEST(RunnerParts, OptionsOfRun) {
  const std::string jobs = "-j takes a number of jobs from 1 to ";
  const std::string timeout = "--timeout takes a number of seconds over 0";
  const OptionsCase cases[] = {
      {{"-h"}, Parsed::help, ""},
      {{"-0", "--help", "brisel"}, Parsed::help, ""},
      {{"-j", "", "brisel"}, Parsed::bad_usage, jobs},
      {{"-j", "-1", "brisel"}, Parsed::bad_usage, jobs},
      {{"-j"}, Parsed::bad_usage, jobs},
      {{"--timeout"}, Parsed::bad_usage, timeout + ", as 2 or 0.5, not ''"},
      {{"--timeout", "99999999999", "brisel"}, Parsed::bad_usage, timeout},
      {{"--timeout", "0.1234", "brisel"}, Parsed::bad_usage, timeout},
      {{"--timeout", ".", "brisel"}, Parsed::bad_usage, timeout},
      {{"--timeout", "1.x", "brisel"}, Parsed::bad_usage, timeout},
      {{"--timeout=.5", "brisel"}, Parsed::run, ""},
      {{"-", "a"}, Parsed::bad_usage, "no tool named '-'"},
      {{"--", "brisel", "a"}, Parsed::run, ""},
  };
  for (const OptionsCase& c : cases) {
    std::vector<char*> words;
    for (const std::string& w : c.words)
      words.push_back(const_cast<char*>(w.c_str()));
    RunOptions options;
    std::string why;
    const std::string shown = testing::PrintToString(c.words);
    EXPECT_EQ(parse_run_options(static_cast<int>(words.size()), words.data(),
                                options, why),
              c.parsed)
        << shown;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << shown << ": " << why;
    if (c.parsed == Parsed::run) {
      EXPECT_STREQ(options.tool->name, "brisel") << shown;
    }
  }
}

// The failure of a job past --timeout names the seconds as given.
TEST(RunnerParts, TimedOutText) {
  EXPECT_EQ(timed_out_text(2000), "timed out: ran past --timeout 2");
  EXPECT_EQ(timed_out_text(500), "timed out: ran past --timeout 0.5");
  EXPECT_EQ(timed_out_text(1250), "timed out: ran past --timeout 1.25");
}

// Lines a joblog may not hold: a run resumed from one refuses it.
TEST(RunnerParts, NoJoblogLine) {
  const char* const lines[] = {
      "a\t0\t\t0.1\textra",  // five fields
      "a\t\t\t0.1",          // no status
      "a\t1000\t\t0.1",      // four digits
      "a\t1x\t\t0.1",        // not digits
      "a\t/\t\t0.1",         // below '0'
      "a\\\t0\t\t0.1",       // a backslash that ends the folder
      "a\\x\t0\t\t0.1",      // an escape that is none
  };
  for (const char* line : lines) {
    std::string folder;
    bool good = true;
    EXPECT_FALSE(read_joblog_line(line, folder, good)) << line;
  }
  std::string folder;
  bool good = false;
  ASSERT_TRUE(read_joblog_line("a\\\\\\t\\n\\r\\0b\t0\t\t0.1", folder, good));
  EXPECT_EQ(folder, std::string("a\\\t\n\r\0b", 7));
  EXPECT_TRUE(good);
}

// A joblog that cannot be read or written gives the errno of the call.
TEST(RunnerParts, JoblogCallsThatFail) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(write_all(full, "a\t0\t\t0.1\n"), ENOSPC);
  LoggedFolders logged;
  std::string why = "left";
  errno = 0;
  EXPECT_EQ(read_joblog(full, logged, why), -1);  // opened for writing only
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(why, "");
  JoblogWriter writer(full);
  writer.add("a\t0\t\t0.1\n");
  writer.flush();
  EXPECT_EQ(writer.error(), ENOSPC);
  close(full);
}

// Names read from a pipe, a page at a time, each name taken whole
// (max_folder_name + 1 bytes at most), the last one without its end; then
// the end, and a descriptor that cannot be read.
TEST(RunnerParts, FoldersReadFromADescriptor) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const std::string names = std::string(5000, 'a') + "\nb\n\nc";
  ASSERT_EQ(write(pipe_fds[1], names.data(), names.size()),
            static_cast<ssize_t>(names.size()));
  close(pipe_fds[1]);
  FolderList list(nullptr, 0, pipe_fds[0], '\n');
  std::vector<std::string> read;
  std::string name;
  while (list.next(name)) read.push_back(name);
  EXPECT_EQ(list.error(), 0);
  EXPECT_EQ(read,
            (std::vector<std::string>{std::string(5000, 'a'), "b", "", "c"}));
  close(pipe_fds[0]);

  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  FolderList unreadable(nullptr, 0, full, '\n');
  EXPECT_FALSE(unreadable.next(name));
  EXPECT_EQ(unreadable.error(), EBADF);
  close(full);
}

// True once the thread `tid` of this process waits in a read.
bool waits_in_read(pid_t tid) {
  std::ifstream call("/proc/self/task/" + std::to_string(tid) + "/syscall");
  std::string number;
  call >> number;
  return number == std::to_string(SYS_read);
}

// A list stopped before it is asked gives nothing; one stopped while a
// thread waits on its descriptor wakes that thread (EINTR), which then
// gives nothing either.
TEST(RunnerParts, FolderListStopped) {
  install_wake_handler();
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  std::string folder;
  {
    FolderList stopped(nullptr, 0, pipe_fds[0], '\n');
    stopped.stop();
    EXPECT_FALSE(stopped.next(folder));
  }
  FolderList list(nullptr, 0, pipe_fds[0], '\n');
  std::atomic<pid_t> tid{0};
  std::atomic<bool> given{true};
  std::thread waiter([&] {
    tid = gettid();
    given = list.next(folder);
  });
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((tid == 0 || !waits_in_read(tid)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  list.stop();
  waiter.join();
  EXPECT_FALSE(given);
  EXPECT_EQ(list.error(), 0);
  close(pipe_fds[1]);
  close(pipe_fds[0]);
}

}  // namespace
