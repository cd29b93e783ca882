/*
 * Builds the command that runs a tool through a job runner, then turns the runner's joblog back
 * into a wait status and standard output. The environment is read once, on the first call of
 * runner_under_test, and the answer is kept from then on. job_as_program_run sets a failing status
 * first and replaces it only for a failed launcher or when the log line and the runner's own
 * status agree.
 */
#include "tests/through_runner.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "tests/program_test.h"

namespace {

constexpr int runner_failure = 1;  // a status no program gives

std::string read_runner() {
  const char* runner = getenv("SISVAL_RUNNER");
  return runner != nullptr ? runner : "";
}

// A wait status of a process that exited with `status`.
int exited_with(int status) { return (status & 0xFF) << 8; }

}  // namespace

const std::string& runner_under_test() {
  static const std::string runner = read_runner();
  return runner;
}

std::vector<std::string> runner_command(
    const std::vector<std::string>& launcher, const std::string& tool,
    const std::string& log) {
  std::vector<std::string> words = launcher;
  words.insert(words.end(),
               {runner_under_test(), "run", "--joblog", log, tool});
  return words;
}

void job_as_program_run(const std::string& log, const std::string& folder,
                        int& wait_status, std::string& standard_output) {
  // Both references are inputs as well as results, so their values are saved before being
  // overwritten.
  const std::string runner_said = standard_output;
  const int runner_status = wait_status;
  wait_status = exited_with(runner_failure);
  std::ifstream in(log, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  // One line: FOLDER TAB STATUS TAB FAILURE TAB SECONDS LF.
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\t' || text[i] == '\n') {
      fields.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // A line such as "d\t0\t\t0.1\n" gives four fields, the third empty; a second line would give
  // eight and be refused. Four fields also mean that text is not empty when back() is called.
  if (fields.size() != 4 || text.back() != '\n' || fields[0] != folder) {
    // A runner that never started under its launcher: a run the harness
    // repeats, as it does for a program.
    if (text.empty() && launcher_failed(runner_status, runner_said)) {
      wait_status = runner_status;
      return;
    }
    standard_output = "the runner wrote no joblog line for " + folder +
                      ", but \"" + text + "\"; it printed: " + runner_said;
    return;
  }
  const int status = atoi(fields[1].c_str());
  const int runner_should = status == 0 ? 0 : runner_failure;
  if (!WIFEXITED(runner_status) ||
      WEXITSTATUS(runner_status) != runner_should) {
    standard_output = "the runner's own status is " +
                      std::to_string(WEXITSTATUS(runner_status)) +
                      " for a job of status " + fields[1];
    return;
  }
  // Status 100 becomes 0x6400, which WEXITSTATUS reads back as 100.
  wait_status = exited_with(status);
  standard_output = fields[2].empty() ? "" : fields[2] + "\r\n";
}
