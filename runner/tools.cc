#include "runner/tools.h"

#include <string.h>

#include <memory>

#include "runner/tool_jobs.h"

namespace {

// A tool's run: its three steps in turn on `run`, as its program runs them
// (task_tool in cmake/suite.cmake).  Each tool's steps take its own record.
template <class Run>
void run_steps(Run& run) {
  read_input(run);
  compute(run);
  write_output(run);
}

// A worker of the tool whose record of a run is Run.  The record lives as
// long as the worker, and each job makes it fresh.
template <class Run>
FolderJob new_worker() {
  auto record = std::make_shared<Run>();
  return [record](JobScope& scope, const char* folder, JobResult& result) {
    return run_job(run_steps<Run>, *record, scope, folder, result);
  };
}

}  // namespace

// Every tool of the build's list, so that none is left out.
#define TOOL_ROW(tool, Record, input, output) \
  {#tool, input, output, new_worker<Record>},
const RunnerTool runner_tools[] = {FOR_EACH_TOOL(TOOL_ROW)};
#undef TOOL_ROW
const int runner_tool_count = sizeof runner_tools / sizeof runner_tools[0];

const RunnerTool* find_tool(const char* name) {
  for (const RunnerTool& tool : runner_tools) {
    if (strcmp(tool.name, name) == 0) return &tool;
  }
  return nullptr;
}
