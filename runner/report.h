// What the runner writes about its jobs: a line of the joblog per job, and
// the summary of the statuses at the end.
//
// A joblog line is FOLDER TAB STATUS TAB FAILURE TAB SECONDS LF: the folder
// as it was given, with backslash, TAB, LF, CR and NUL written as \\ \t \n
// \r \0 so that every line stays one line of text (runner/joblog.h reads
// them back); the job's status; the program's failure line without its CR
// LF, or why the folder could not be entered, or nothing for status 0; the
// job's wall time in seconds with six decimals.

#ifndef RUNNER_REPORT_H_
#define RUNNER_REPORT_H_

#include <stdint.h>

#include <string>
#include <string_view>

#include "runner/job.h"

// `folder` with backslash, TAB, LF, CR and NUL escaped.
std::string escape_folder(std::string_view folder);

// The joblog line of a job in `folder` that gave `result` in `seconds`.
std::string joblog_line(std::string_view folder, const JobResult& result,
                        double seconds);

// What a job's status means, in a few words on one line: the README's short
// meaning for the programs' codes, and for status_not_entered the runner's
// own.
std::string status_meaning(int status);

// How many jobs gave each status: counts[s] for status s.
struct StatusCounts {
  uint64_t counts[256];
};

// The summary: a line naming the tool and the number of jobs, then one per
// status that some job gave, in ascending order, with its count and
// meaning.
std::string summary_text(const char* tool, const StatusCounts& counts);

#endif  // RUNNER_REPORT_H_
