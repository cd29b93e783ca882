#include "runner/explain.h"

#include <string.h>

#include <memory>

#include "runner/explained_tools.h"
#include "runner/job.h"
#include "taskio/explain_words.h"

namespace {

// A worker of the tool whose explanation record is Record: its steps, where
// a stopped run found its fault, and the sentence of a clean one.  The
// record, the words and the job's scope live as long as the worker, and
// each folder's run makes the record fresh.
template <class Record, void (*steps)(Record&),
          FaultPlace (*fault)(const Record&, int),
          bool (*sentence)(const Record&, Words&)>
FolderExplainer new_worker(const char* input) {
  auto record = std::make_shared<Record>();
  auto words = std::make_shared<Words>();
  auto scope = std::make_shared<JobScope>();
  return [record, words, scope, input](const char* folder) {
    // The scope is the calling thread's for this folder's run.
    open_scope(*scope);
    JobResult run{0, {}};
    (void)run_job(steps, *record, *scope, folder, run);
    FolderExplanation said{run.status, run.failure, {}};
    clear_words(*words);
    if (run.status == status_not_entered) {
      said.text = std::string(folder) + ": " + run.failure;
      return said;
    }
    if (run.status == 0) {
      sentence(*record, *words);
    } else {
      const std::string path = input_path(folder, input);
      add_located(*words, path.c_str(), run.status, fault(*record, run.status));
    }
    said.text.assign(words->text, static_cast<size_t>(words->length));
    return said;
  };
}

}  // namespace

// Every tool of the build's list that has an explain entry.
#define EXPLAINED_ROW(tool, Record, input)                                     \
  {#tool, input, [] {                                                          \
     return new_worker<Record, tool##_explain, tool##_fault, tool##_sentence>( \
         input);                                                               \
   }},
const ExplainedTool explained_tools[] = {
    FOR_EACH_EXPLAINED_TOOL(EXPLAINED_ROW)};
#undef EXPLAINED_ROW
const int explained_tool_count =
    sizeof explained_tools / sizeof explained_tools[0];

const ExplainedTool* find_explained_tool(const char* name) {
  for (const ExplainedTool& tool : explained_tools) {
    if (strcmp(tool.name, name) == 0) return &tool;
  }
  return nullptr;
}

std::string input_path(const char* folder, const char* input) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + input;
}
