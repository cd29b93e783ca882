// The command line of `sisval run`: its options, the tool and the folders
// given as arguments, read into a record without touching a file, so that
// another command of the runner can read the same list options and a test
// or the fuzzer can try any command line.
//
//   sisval run [-0] [-j N] [--joblog FILE] [--resume | --resume-failed]
//              [--timeout SECONDS] [--] TOOL [DIR...]
//
// The options come before the tool, each as "-j N" or "-jN", "--joblog
// FILE" or "--joblog=FILE", "--timeout S" or "--timeout=S"; "--" ends them.
// Every word after the tool is a folder, even one that begins with "-".

#ifndef RUNNER_OPTIONS_H_
#define RUNNER_OPTIONS_H_

#include <stdint.h>

#include <string>

#include "runner/tools.h"

constexpr int max_jobs = 1000;  // threads at once; far more than any disk

// --timeout's limit: some 31 years, in milliseconds.
constexpr int64_t max_timeout_ms = 999999999LL * 1000;

// Which folders of an existing joblog a run leaves out, as GNU parallel's
// options of the same names do.
enum class Resume {
  none,    // the joblog is emptied first
  all,     // --resume: every folder with a line is left out
  failed,  // --resume-failed: every folder with a line of status 0
};

struct RunOptions {
  const RunnerTool* tool;
  int jobs;  // 1 to max_jobs; 0 when -j was not given
  // The folders from the arguments; none: from standard input, one a line,
  // or ending in NUL bytes with input_end '\0'.
  char* const* folders;
  int folder_count;
  char input_end;
  const char* joblog;  // nullptr for none
  Resume resume;
  int64_t timeout_ms;  // 0 for none
};

enum class Parsed { run, help, bad_usage };

// Reads `words`, the words after "run", into `options`.  Returns run,
// help for -h or --help, or bad_usage with `why` saying what is wrong.
Parsed parse_run_options(int count, char* const* words, RunOptions& options,
                         std::string& why);

// Reads N of -j N.  Returns 0 when it is not digits alone of a number from
// 1 to max_jobs.
int parse_jobs(const char* text);

// Reads SECONDS of --timeout: digits, then a point and up to three more.
// Returns it in milliseconds, or 0 when it is no such number, is 0, or is
// over max_timeout_ms.
int64_t parse_timeout(const char* text);

// The usage line of `sisval run`, with its LF.
extern const char run_usage[];

// The command line of `sisval explain`, with the list options of `run`:
//
//   sisval explain [-0] [-j N] [--escaped] [--] TOOL [DIR...]
//
// --escaped reads every folder's name as the joblog writes it
// (runner/report.h), so that the first field of a joblog's lines names its
// folder whatever bytes the name holds.
struct ExplainOptions {
  const char* tool;  // a tool of runner/explain.h
  int jobs;          // 1 to max_jobs; 0 when -j was not given
  char* const* folders;
  int folder_count;
  char input_end;
  bool escaped;
};

// Reads `words`, the words after "explain", into `options`, as
// parse_run_options does; `has_tool` says whether a name is a tool's.
Parsed parse_explain_options(int count, char* const* words,
                             ExplainOptions& options,
                             bool (*has_tool)(const char* name),
                             std::string& why);

// The usage line of `sisval explain`, with its LF.
extern const char explain_usage[];

// The names of the tools, as "brisel, gorlin ... and tulsen_words".
std::string tool_names();

#endif  // RUNNER_OPTIONS_H_
