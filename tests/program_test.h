// Whole-program tests: each case runs a built tool in a fresh directory with
// its input file in place, then compares the output file byte for byte, the
// standard output and the exit status.  Every tool's test is one table of
// ProgramCase rows and one call of check_program.
//
// The same tables run against the programs of another host when the
// environment names them: SISVAL_HOST_TOOLS a build's tools.txt (lines of a
// tool's name and its program) and SISVAL_HOST_LAUNCHER the emulator that
// runs them, its words separated by blanks.  Each tool is then looked up by
// the name of its native program, run through the launcher, and the rows
// that need Linux itself (Setup::output_is_full) are left out.  No program
// of the suite exits with 1, so there an exit status of 1 is the launcher's
// own failure: the run is repeated, and a launcher that keeps failing fails
// the case.  Each repeat is noted on standard error and, when the
// environment names one, in the file SISVAL_HOST_RETRY_LOG.

#ifndef TESTS_PROGRAM_TEST_H_
#define TESTS_PROGRAM_TEST_H_

#include <optional>
#include <string>
#include <vector>

// What stands in the directory before the tool runs, besides its input.
enum class Setup {
  plain,
  input_is_directory,   // the input name is a directory (no input file)
  output_is_directory,  // the output name is a directory
  output_is_full,       // the output name links to /dev/full
  output_exists,        // the output file holds previous_output
};

// The output file that a run finds in place with Setup::output_exists.
inline const std::string previous_output = "previous run\r\n";

struct ProgramCase {
  std::string name;
  std::optional<std::string> input;  // the input file's bytes; none: no file
  int status;                        // 0, or the failure code
  std::optional<std::string>
      output;  // the output file afterwards; none: no file
  Setup setup = Setup::plain;
  std::vector<std::string> launcher = {};  // a command that runs the tool
  long memory_kb = 0;  // when set, the most resident memory the run may use
  size_t input_repeat = 1;  // the input file holds `input` this many times
};

struct Tool {
  const char* path;         // the built program
  const char* input_name;   // for example "brisel.sis"
  const char* output_name;  // for example "brisel.val"
};

// A run that succeeds and writes `line` and CR LF, its whole output.
inline ProgramCase writes_line(const std::string& name,
                               const std::string& input,
                               const std::string& line) {
  return {name, input, 0, line + "\r\n"};
}

// Runs every case; reports each difference tagged with the case's name.
// Standard output must be empty for status 0, otherwise the one failure line
// "Runtime error NNN at XXXX:XXXX." CR LF with the status as NNN.
void check_program(const Tool& tool, const std::vector<ProgramCase>& cases);

// The input and output failures every tool meets in the same way.
// `good_input` gives `good_output`; `bad_input` fails with `bad_status`
// while reading or computing, before the output is opened.
std::vector<ProgramCase> io_failure_cases(const std::string& good_input,
                                          const std::string& good_output,
                                          const std::string& bad_input,
                                          int bad_status);

#endif  // TESTS_PROGRAM_TEST_H_
