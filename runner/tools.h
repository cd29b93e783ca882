// The tools that the runner runs, by the names of their programs: every tool
// of the build's list (runner/tool_jobs.h, made by CMake).

#ifndef RUNNER_TOOLS_H_
#define RUNNER_TOOLS_H_

#include <functional>

#include "runner/job.h"

// One worker's jobs of a tool: each call runs the tool in a folder, on the
// worker's own record, in the worker's scope, and returns whether another
// thread ended it (runner/job.h).  A worker runs one job at a time.
using FolderJob =
    std::function<JobEnd(JobScope& scope, const char* folder, JobResult&)>;

struct RunnerTool {
  const char* name;           // "brisel"
  const char* input;          // "brisel.sis"
  const char* output;         // "brisel.val"
  FolderJob (*new_worker)();  // a record of the tool's own, and its jobs
};

extern const RunnerTool runner_tools[];
extern const int runner_tool_count;

// The tool named `name`, or nullptr when there is none.
const RunnerTool* find_tool(const char* name);

#endif  // RUNNER_TOOLS_H_
