// What `sisval explain` says of one folder: a tool's explain steps
// (NAME/explain.h, the steps its explain entry runs for the page) run in the
// folder inside this process, as a job of `sisval run` is (runner/job.h),
// and writing nothing there.  A folder whose run stops gets the line that
// compilers give,
//   DIR/kintra.sis:3:7: error 201: the input is outside the program's limits:
//   '12000'
// (taskio/explain_words.h), and a clean one the sentence that the page shows
// under the tool's picture, from the same code.

#ifndef RUNNER_EXPLAIN_H_
#define RUNNER_EXPLAIN_H_

#include <functional>
#include <string>

struct FolderExplanation {
  // The status and failure line of the tool's run there, as `sisval run`
  // gives them (runner/job.h): status_not_entered for a folder it could not
  // enter.
  int status;
  std::string failure;
  // For a run that stopped, its located line, or "DIR: " and why the folder
  // could not be entered; for a clean run, the sentence.  UTF-8.
  std::string text;
};

// One worker's explanations of a tool: each call explains a folder, on the
// worker's own record.  A worker explains one folder at a time.
using FolderExplainer = std::function<FolderExplanation(const char* folder)>;

struct ExplainedTool {
  const char* name;                 // "brisel"
  const char* input;                // "brisel.sis"
  FolderExplainer (*new_worker)();  // a record of the tool's own, and its
                                    // explanations
};

extern const ExplainedTool explained_tools[];
extern const int explained_tool_count;

// The tool named `name`, or nullptr when there is none.
const ExplainedTool* find_explained_tool(const char* name);

// The path of the input file `input` in `folder`, as a located line names
// it: "DIR/brisel.sis", with one "/" between.
std::string input_path(const char* folder, const char* input);

#endif  // RUNNER_EXPLAIN_H_
