#include "runner/tools.h"

#include <string.h>

#include <memory>

#include "runner/tool_jobs.h"

namespace {

// A worker of the tool whose record is Job and whose run is tool_main.  The
// record lives as long as the worker, and each job makes it fresh.
template <class Job, void (*tool_main)(Job&)>
FolderJob new_worker() {
  auto record = std::make_shared<Job>();
  return [record](JobScope& scope, const char* folder, JobResult& result) {
    return run_job(tool_main, *record, scope, folder, result);
  };
}

}  // namespace

// Every tool of the build's list, so that none is left out.
#define TOOL_ROW(tool, Record, input, output) \
  {#tool, input, output, new_worker<Record, tool##_main>},
const RunnerTool runner_tools[] = {FOR_EACH_TOOL(TOOL_ROW)};
#undef TOOL_ROW
const int runner_tool_count = sizeof runner_tools / sizeof runner_tools[0];

const RunnerTool* find_tool(const char* name) {
  for (const RunnerTool& tool : runner_tools) {
    if (strcmp(tool.name, name) == 0) return &tool;
  }
  return nullptr;
}
