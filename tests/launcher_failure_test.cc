// Which runs under a host's launcher are repeated: only the launcher's own
// failures, never a program's result, whatever its status.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/program_test.h"

namespace {

// The wait status of a child that exits with `code`, or, for a negative
// `code`, that is killed by the signal -code.
int wait_status_of(int code) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (code < 0) raise(-code);
    _exit(code);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  return status;
}

TEST(LauncherFailure, OnlyTheLaunchersOwn) {
  const std::string failure_127 = "Runtime error 127 at 0000:0018.\r\n";
  const struct {
    const char* name;
    int code;
    std::string standard_output;
    bool repeated;
  } cases[] = {
      {"status 1, nothing written", 1, "", true},
      {"status 127 from the loader, nothing written", 127, "", true},
      {"a program's failure 127 with its line", 127, failure_127, false},
      {"status 1 with a line", 1, "Runtime error 001 at 0000:0018.\r\n", false},
      {"success", 0, "", false},
      {"a program's failure 2 with nothing written", 2, "", false},
      {"killed by a signal", -SIGKILL, "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(launcher_failed(wait_status_of(c.code), c.standard_output),
              c.repeated)
        << c.name;
  }
}

}  // namespace
