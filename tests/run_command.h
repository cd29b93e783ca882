// Runs a command as a child process, feeding its standard input and
// collecting its standard output and error, for the tests of the runner.

#ifndef TESTS_RUN_COMMAND_H_
#define TESTS_RUN_COMMAND_H_

#include <string>
#include <vector>

struct CommandRun {
  int wait_status;
  std::string standard_output;
  std::string standard_error;
};

// A command; its program is looked up on PATH.
struct Command {
  std::vector<std::string> words;  // the program and its arguments
  std::string dir;                 // where it runs; empty: here
  std::string input;               // its standard input, then end of file
  std::string input_path;          // when set, standard input opens this
  long descriptor_limit = 0;       // when set, its ulimit -n
  // When set: descriptors left open for it on /dev/null, at these numbers,
  // as a command inherits them.
  std::vector<int> inherited;
  int user = -1;  // when set, a user id it runs as (the test runs as root)
};

// A command started and not yet waited for.
struct StartedCommand {
  int pid;
  int input;   // its standard input, or -1 once closed
  int output;  // its standard output
  int error;   // its standard error
};

// Starts `command`, with its input not yet fed.
StartedCommand start_command(const Command& command);

// Feeds the input of `command`, collects both outputs and waits for the end
// of `started`.
CommandRun finish_command(StartedCommand& started, const Command& command);

// The command of `words` run in `dir` with `input` on standard input.
Command command_in(const std::string& dir, std::vector<std::string> words,
                   std::string input = "");

// Runs `command` to its end.  A command that runs past a minute is killed.
CommandRun run_command(const Command& command);

// Writes `bytes` to the file `path`, creating or emptying it.
void write_bytes_to(const std::string& path, const std::string& bytes);

// The bytes of the file `path`; "<none>" when there is no such plain file.
std::string file_bytes(const std::string& path);

#endif  // TESTS_RUN_COMMAND_H_
