#include "runner/explain.h"

#include <string.h>
#include <sys/stat.h>

#include <memory>

#include "runner/explained_tools.h"
#include "runner/job.h"
#include "taskio/explain_words.h"
#include "taskio/read_log.h"

namespace {

// True when `path` is a plain file, which a second run reads as the first
// did.  Any other input (a FIFO, a device) runs once: a second read of a
// FIFO would find its writer gone, or wait for another.
bool is_plain_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Runs `steps` on `record` in `folder`, whose input file is `path`.  The
// folder is read first keeping no places in the read log, which a clean
// run's sentence does not need and which make the reading some three times
// as slow (taskio/read_log.h); only a run that stopped runs again keeping
// them, for the place of its stop, and the second run is the one
// explained, should the input have changed in between.  An input that is
// no plain file runs once, keeping them.
template <class Record>
JobResult run_steps(void (*steps)(Record&), Record& record, JobScope& scope,
                    const char* folder, const std::string& path) {
  JobResult run{0, {}};
  const bool once = !is_plain_file(path);
  keep_read_places(once);
  (void)run_job(steps, record, scope, folder, run);
  keep_read_places(true);
  const bool stopped =
      !once && run.status != 0 && run.status != status_not_entered;
  // GCOVR_EXCL_BR_START: an input that stops being a plain file between
  // the two looks, a window only another process's timing opens
  if (stopped && is_plain_file(path)) {
    // GCOVR_EXCL_BR_STOP
    (void)run_job(steps, record, scope, folder, run);
  }
  return run;
}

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
    const std::string path = input_path(folder, input);
    const JobResult run = run_steps(steps, *record, *scope, folder, path);
    FolderExplanation said{run.status, run.failure, {}};
    clear_words(*words);
    if (run.status == status_not_entered) {
      said.text = std::string(folder) + ": " + run.failure;
      return said;
    }
    if (run.status == 0) {
      sentence(*record, *words);
    } else {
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
