#include "runner/tools.h"

#include <string.h>

#include <memory>

#include "brisel/job.h"
#include "gorlin/job.h"
#include "kavomi/job.h"
#include "kintra/job.h"
#include "tulsen/letters/job.h"
#include "tulsen/words/job.h"

namespace {

// A worker of the tool whose record is Job and whose run is tool_main.  The
// record lives as long as the worker, and each job makes it fresh.
template <class Job, void (*tool_main)(Job&)>
FolderJob new_worker() {
  auto record = std::make_shared<Job>();
  return [record](const char* folder) {
    return run_job(tool_main, *record, folder);
  };
}

}  // namespace

const RunnerTool runner_tools[] = {
    {"brisel", new_worker<BriselJob, brisel_main>},
    {"gorlin", new_worker<GorlinJob, gorlin_main>},
    {"kavomi", new_worker<KavomiJob, kavomi_main>},
    {"kintra", new_worker<KintraJob, kintra_main>},
    {"tulsen_letters", new_worker<TulsenLettersJob, tulsen_letters_main>},
    {"tulsen_words", new_worker<TulsenWordsJob, tulsen_words_main>},
};
const int runner_tool_count = sizeof runner_tools / sizeof runner_tools[0];

const RunnerTool* find_tool(const char* name) {
  for (const RunnerTool& tool : runner_tools) {
    if (strcmp(tool.name, name) == 0) return &tool;
  }
  return nullptr;
}
