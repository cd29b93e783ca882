// Whole-program tests: each case runs a built tool in a fresh directory with
// its input file in place, then compares the output file byte for byte, the
// standard output and the exit status.  Every table of cases, whatever tool
// or input it covers, says what a run gives in the same few words:
//
//   {.name = "worked example",
//    .input = "2000 3 1\r\n",
//    .outcome = writes_line("2000 2 27")},
//   {.name = "bad number", .input = "2024 3 1x\r\n", .outcome = stops(106)},
//   {.name = "month 14",
//    .input = "2024 14 1\r\n",
//    .outcome = keeps_previous(201)},
//
// its fields named where it is written, and runs them with check_program.
// The failures of opening, reading and writing that every tool meets in the
// same way are one more table, io_failure_cases, which every tool's test
// runs as it is.
//
// The same tables run against the programs of another host when the
// environment names them: SISVAL_HOST_TOOLS the tool list of a build in
// build/HOST/ (its tools.tsv) and SISVAL_HOST_LAUNCHER the emulator that
// runs them, its words separated by blanks.  Each tool is then looked up by
// its name and run through the launcher.
// A case whose Setup the host cannot meet (see host_lacks in
// program_test.cc) is skipped there, with a line on standard output that
// says so.  A run that the launcher failed (see launcher_failed) is
// repeated, and a launcher that keeps failing fails the case.  Each repeat
// is noted on standard error and, when the environment names one, in the
// file SISVAL_HOST_RETRY_LOG.
//
// A case that fails is reported with its name at the place it is written,
// and one more failure there gives the shell lines that make its folder
// again in a new directory and run the tool in it, launcher and all.
//
// With SISVAL_CASE set, check_program runs only the cases whose name holds
// its text, as SISVAL_CASE="worked example" for the worked examples alone.
//
// With SISVAL_KEEP_CASES naming a directory, every case that runs is kept
// there, passed or failed, in SUITE.TEST/NNN-NAME/ (NNN counts the cases of
// the test from 001, NAME is the case's name with every byte but a letter
// or a digit made "_"):
//   before/    the folder as the case set it up, before the tool ran
//   after/     the folder after the run, the output file in it
//   status     "exit N", or "signal N" for a run that a signal ended
//   stdout     the bytes of the run's standard output
//   case.txt   lines "FIELD: VALUE": name, tool, input and output (the
//              file names), setup (the Setup's name, as plain) and, when
//              the case has one, launcher (its words, as a shell would)
//   rerun.sh   the shell lines a failure gives
// Links stay links.  For example
//   SISVAL_KEEP_CASES=/tmp/cases ctest --preset default -L program
// keeps the cases of every tool's table.

#ifndef TESTS_PROGRAM_TEST_H_
#define TESTS_PROGRAM_TEST_H_

#include <optional>
#include <string>
#include <vector>

// The output file that a run finds in place when its Outcome says so.
inline const std::string previous_output = "previous run\r\n";

// What a run gives: its exit status (the failure line on standard output
// goes with it) and the output file afterwards.
struct Outcome {
  int status;
  std::optional<std::string> output;  // none: no output file afterwards
  bool previous = false;  // the output file holds previous_output beforehand
};

// Success: the output file holds `bytes`, or `line` and CR LF.
inline Outcome writes(const std::string& bytes) { return {0, bytes}; }
inline Outcome writes_line(const std::string& line) {
  return writes(line + "\r\n");
}
// A success over an output file that was there before.
inline Outcome replaces_previous(const std::string& bytes) {
  return {0, bytes, true};
}
// A failure with `status` that makes no output file.
inline Outcome stops(int status) { return {status, std::nullopt}; }
// A failure with `status` that leaves the output file it found as it was.
inline Outcome keeps_previous(int status) {
  return {status, previous_output, true};
}
// A failure with `status` after the output file, there before, was opened:
// it holds `bytes` afterwards.
inline Outcome leaves(int status, const std::string& bytes) {
  return {status, bytes, true};
}

// What stands at the tool's file names before it runs, besides the input
// file and the previous output of its Outcome.
enum class Setup {
  plain,
  // The input name is a directory (and no input file is written).
  input_is_directory,
  // The input name links to a path that goes on through a plain file.
  input_through_file,
  // The output name is a directory.
  output_is_directory,
  // The output name links to /dev/full.
  output_is_full,
  // The output name links to a file in a directory that does not exist.
  output_into_missing_directory,
  // The input name links to the input file, which stands elsewhere in the
  // directory: by the directory's absolute path, or through ".." and the
  // directory's name.
  input_links_absolute,
  input_links_outward,
  // The input name links to itself.
  input_links_to_itself,
  // The output name links in the same two ways to a file elsewhere in the
  // directory, which holds the previous output when the Outcome has one and
  // is the file the Outcome's output describes.
  output_links_absolute,
  output_links_outward,
  // The input name is a pipe (a FIFO), which gives the first `first_piece`
  // bytes of the input and, once the tool has read them, the rest: the
  // tool's first read comes back short of a block, with more to follow.
  input_in_two_pieces,
};

struct ProgramCase {
  std::string name;
  std::optional<std::string> input;  // the input file's bytes; none: no file
  Outcome outcome;
  Setup setup = Setup::plain;
  std::vector<std::string> launcher = {};  // a command that runs the tool
  long memory_kb = 0;  // when set, the most resident memory the run may use
  size_t input_repeat = 1;  // the input file holds `input` this many times
  size_t first_piece = 0;   // for Setup::input_in_two_pieces
  // Where the case is written, which a failure names: its row, or the end
  // of its table where the compiler gives no more (GCC).
  const char* source_file = __builtin_FILE();
  int source_line = __builtin_LINE();
};

// A tool as the build's tool list gives it (tools.tsv, written by
// cmake/suite.cmake).
struct Tool {
  std::string name;         // for example "brisel"
  std::string path;         // the built program
  std::string input_name;   // for example "brisel.sis"
  std::string output_name;  // for example "brisel.val"
  std::string example;      // the path of examples/TASK/TASK.sis
  std::string largest;      // the path of its largest input in examples/
};

// Every tool of the build, in the list's order.  A list that cannot be read
// fails the test that asks, and gives no tools.
const std::vector<Tool>& listed_tools();

// The listed tool `name`, or nullptr when the list lacks it.
const Tool* listed_tool(const std::string& name);

// True when a run under a host's launcher ended as the launcher fails, not
// as a program does: status 1 (which no program gives; wine under load,
// scripts/wasi-run) or 127 (wine's loader failing at exit), each with
// nothing on standard output, where a program that fails always writes its
// failure line.
bool launcher_failed(int wait_status, const std::string& standard_output);

// The host whose programs are under test, by the name of its build folder
// ("wasi" for build/wasi/tools.tsv); empty for the native programs.
const std::string& host_name();

// Runs every case on the listed tool `tool`; reports each difference tagged
// with the case's name.  Standard output must be empty for status 0,
// otherwise the one failure line "Runtime error NNN at XXXX:XXXX." CR LF with
// the status as NNN.  A tool the list lacks fails the test.
void check_program(const std::string& tool,
                   const std::vector<ProgramCase>& cases);

// Runs case c on the listed tool `tool` as check_program does and returns
// the run's standard output, for a test that compares two runs' failure
// lines.
std::string standard_output_of(const std::string& tool, const ProgramCase& c);

// The input and output failures every tool meets in the same way.
// `good_input` gives `good_output`; `bad_input` fails with `bad_status`
// while reading or computing, before the output is opened.
std::vector<ProgramCase> io_failure_cases(const std::string& good_input,
                                          const std::string& good_output,
                                          const std::string& bad_input,
                                          int bad_status);

#endif  // TESTS_PROGRAM_TEST_H_
