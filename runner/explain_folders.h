// `sisval explain`'s run over a list of folders: a number of threads, each
// taking its next folder from the list itself (runner/folders.h) and
// explaining it on a worker of its own (runner/explain.h), and one line a
// folder on the output, in the order of the list whatever order the
// threads finish in, as a compiler's messages come in the order of its
// files.

#ifndef RUNNER_EXPLAIN_FOLDERS_H_
#define RUNNER_EXPLAIN_FOLDERS_H_

#include <stdint.h>

#include "runner/explain.h"
#include "runner/folders.h"

struct ExplainRun {
  const ExplainedTool* tool;
  int jobs;  // threads, at least 1
  FolderList* folders;
  // Each name as the joblog writes it (runner/report.h): its escapes are
  // undone before it is explained, and a name with a backslash that
  // begins none is no folder.
  bool escaped;
  int out_fd;  // where the lines go
  // Told the threads made, of those asked, and why the first refused
  // could not be, before the run waits for them.
  void (*on_threads)(int made, int asked, int error);
};

struct ExplainOutcome {
  uint64_t explained;  // folders with their line written
  uint64_t not_clean;  // of those, the ones whose run was not clean
  int write_error;     // the errno of a failed write to out_fd, or 0
  int threads;         // threads made; 0 when none could be
  int thread_error;    // why one could not be made
  bool out_of_memory;  // a thread ran out, and no folder after was taken
};

// Explains the folders of `run`.  A failed write ends it: no folder after
// is taken from the list.
ExplainOutcome explain_folders(const ExplainRun& run);

// The line of `folder` that `said` explains, with its LF: a stop's located
// line, or "DIR: " and the sentence of a clean run.
std::string line_of(const std::string& folder, const FolderExplanation& said);

// The line of a folder whose name `escaped` is no name as the joblog
// writes it, with its LF.
std::string not_escaped_line(const std::string& escaped);

#endif  // RUNNER_EXPLAIN_FOLDERS_H_
