// The fuzzing target of every tool: AFL++'s persistent loop runs the tool's
// job again and again in one process, each test case taken from shared
// memory, through the runner's own entry for a job (runner/tools.h), and
// the tool's explain steps after it, as sisval explain runs them
// (runner/explain.h), which must stop where the job stops.
//   sisval_fuzz TOOL FOLDER INPUT OUTPUT
// For each case the bytes become the file INPUT in FOLDER (a scratch folder
// in memory, which fuzz/run makes), OUTPUT is removed, and the job runs in
// FOLDER on a fresh record, as the program would run there; then its explain
// steps on the same input.  A failing run is an ordinary end of a case; a
// crash, a sanitizer's report, or explain steps that end otherwise than the
// job (another status or failure line, or no located line for a stop) are
// findings.  Nothing of one case outlives it, so AFL++'s stability reads
// 100%.

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "fuzz/afl_loop.h"
#include "runner/explain.h"
#include "runner/tools.h"

__AFL_FUZZ_INIT();

namespace {

constexpr int cases_per_process = 10000;  // then AFL++ starts a fresh one

// Writes the case's bytes as the input file.  Returns false when it cannot.
// A case is at most 1 MB (AFL++'s limit, and the replay's buffer), so its
// length is an unsigned count, as Windows' write takes it.
bool write_case(const std::string& path, const unsigned char* bytes,
                size_t length) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool whole = write(fd, bytes, static_cast<unsigned>(length)) ==
                     static_cast<ssize_t>(length);
  return close(fd) == 0 && whole;
}

// Aborts, a finding, unless the explain steps ended as the job did and
// said where a stopped run stopped.
void check_explained(const JobResult& ran, const FolderExplanation& said,
                     const std::string& input) {
  bool same = said.status == ran.status && said.failure == ran.failure;
  if (ran.status != 0 && ran.status != status_not_entered) {
    same = same && said.text.compare(0, input.size() + 1, input + ":") == 0;
  } else if (ran.status == 0) {
    same = same && !said.text.empty();
  }
  if (same) return;
  fprintf(stderr,
          "sisval_fuzz: the job ended with %d \"%s\", the explain steps "
          "with %d \"%s\": %s\n",
          ran.status, ran.failure.c_str(), said.status, said.failure.c_str(),
          said.text.c_str());
  abort();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: sisval_fuzz TOOL FOLDER INPUT OUTPUT\n");
    return 2;
  }
  const RunnerTool* tool = find_tool(argv[1]);
  if (tool == nullptr) {
    fprintf(stderr, "sisval_fuzz: no tool named %s\n", argv[1]);
    return 2;
  }
  const std::string folder = argv[2];
  const std::string input = folder + "/" + argv[3];
  const std::string output = folder + "/" + argv[4];
  const FolderJob job = tool->new_worker();
  const ExplainedTool* explained = find_explained_tool(argv[1]);
  const FolderExplainer explainer =
      explained != nullptr ? explained->new_worker() : nullptr;
  JobScope scope;
  open_scope(scope);
  JobResult result{0, {}};

  __AFL_INIT();
  const unsigned char* const bytes = __AFL_FUZZ_TESTCASE_BUF;
  while (__AFL_LOOP(cases_per_process)) {
    const auto length = static_cast<size_t>(__AFL_FUZZ_TESTCASE_LEN);
    unlink(output.c_str());
    if (!write_case(input, bytes, length)) {
      perror(input.c_str());
      return 1;
    }
    (void)job(scope, folder.c_str(), result);
    if (explainer) check_explained(result, explainer(folder.c_str()), input);
  }
  return 0;
}
