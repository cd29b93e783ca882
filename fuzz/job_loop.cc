// The fuzzing target of every tool: AFL++'s persistent loop runs the tool's
// job again and again in one process, each test case taken from shared
// memory, through the runner's own entry for a job (runner/tools.h).
//   sisval_fuzz TOOL FOLDER INPUT OUTPUT
// For each case the bytes become the file INPUT in FOLDER (a scratch folder
// in memory, which fuzz/run makes), OUTPUT is removed, and the job runs in
// FOLDER on a fresh record, as the program would run there.  A failing run
// is an ordinary end of a case; a crash or a sanitizer's report is a
// finding.  Nothing of one case outlives it, so AFL++'s stability reads
// 100%.

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "fuzz/afl_loop.h"
#include "runner/tools.h"

__AFL_FUZZ_INIT();

namespace {

constexpr int cases_per_process = 10000;  // then AFL++ starts a fresh one

// Writes the case's bytes as the input file.  Returns false when it cannot.
bool write_case(const std::string& path, const unsigned char* bytes,
                size_t length) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool whole = write(fd, bytes, length) == static_cast<ssize_t>(length);
  return close(fd) == 0 && whole;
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
  }
  return 0;
}
