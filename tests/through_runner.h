// The whole-program tables through the runner.  When the environment names
// a runner in SISVAL_RUNNER (build/default/runner/sisval, or a host's
// sisval.exe run behind SISVAL_HOST_LAUNCHER), each case runs as
//   sisval run --joblog ../DIR.joblog TOOL ../DIR
// from inside its folder DIR, and the job's line of the joblog stands for
// the program's run: its status for the exit status, its failure line with
// CR LF for the standard output.  The folder is compared as for the program
// alone, so every row holds for the runner as it stands.  The runner's own
// exit status must be 0 for a job that gave 0 and 1 for any other.

#ifndef TESTS_THROUGH_RUNNER_H_
#define TESTS_THROUGH_RUNNER_H_

#include <string>
#include <vector>

// The runner named by SISVAL_RUNNER, or "" for the programs alone.
const std::string& runner_under_test();

// The words of the runner's command that runs `tool` behind `launcher` and
// writes its joblog to `log`; the folder goes after them.
std::vector<std::string> runner_command(
    const std::vector<std::string>& launcher, const std::string& tool,
    const std::string& log);

// Turns the runner's `wait_status` and the joblog at `log`, which must hold
// one line for `folder`, into the job's wait status and standard output as
// the program alone would give them.  A runner that wrote no such line, or
// whose status disagrees with the job's, gives exit status 1, which no
// program gives, and says what went wrong as the standard output; one that
// the launcher failed to start (launcher_failed) keeps its wait status and
// its empty output, so that the harness runs the case again.
void job_as_program_run(const std::string& log, const std::string& folder,
                        int& wait_status, std::string& standard_output);

#endif  // TESTS_THROUGH_RUNNER_H_
