// Every input/output call of every tool, made to fail by strace's fault
// injection: each fault gives its code and the failure line, and a fault
// before the output is opened leaves the previous output as it was.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/program_test.h"

namespace {

struct Example {
  Tool tool;
  std::string input;
  std::string output;
};

const Example examples[] = {
    {{BRISEL_PATH, "brisel.sis", "brisel.val"},
     "2000 3 1\r\n",
     "2000 2 27\r\n"},
    {{GORLIN_PATH, "gorlin.sis", "gorlin.val"},
     "3 6\r\n0 1\r\n",
     "200/216\r\n"},
    {{KAVOMI_PATH, "kavomi.sis", "kavomi.val"},
     "1 2 3 4 5 6\r\nfeeble ox!\r\n",
     "3\r\n"},
    {{KINTRA_PATH, "kintra.sis", "kintra.val"},
     "8\r\n1 0 0\r\n3 1 2\r\n4 3 9\r\n7 4 2\r\n8 3 2\r\n10 1 4\r\n12 10 6\r\n"
     "15 12 4\r\n",
     "2\r\n2 9\r\n4 6\r\n"},
    {{TULSEN_LETTERS_PATH, "tulsen.sis", "tulsen.val"},
     "{cow,ant,bee,ant}-{bee,cat}\r\n",
     "{n,o,w}\r\n"},
    {{TULSEN_WORDS_PATH, "tulsen.sis", "tulsen.val"},
     "{cow,ant,bee,ant}-{bee,cat}\r\n",
     "{ant,ant,cow}\r\n"},
};

// What the output file holds after the fault.
enum class Left { previous, empty, result };

struct Fault {
  const char* name;
  bool on_output;      // the call works on the output file, else the input
  const char* inject;  // strace's fault: SYSCALL:error=ERRNO or :retval=N
  int status;
  Left left;
};

const Fault faults[] = {
    {"input open, no such file", false, "openat:error=ENOENT", 2,
     Left::previous},
    {"input open, access denied", false, "openat:error=EACCES", 5,
     Left::previous},
    {"input open, too many files", false, "openat:error=EMFILE", 4,
     Left::previous},
    {"input status, other error", false, "%fstat:error=EOVERFLOW", 75,
     Left::previous},
    {"input read, I/O error", false, "read:error=EIO", 5, Left::previous},
    {"input read, other error", false, "read:error=EOVERFLOW", 75,
     Left::previous},
    {"input close, I/O error", false, "close:error=EIO", 5, Left::previous},
    {"output open, access denied", true, "openat:error=EACCES", 5,
     Left::previous},
    {"output open, read-only disk", true, "openat:error=EROFS", 5,
     Left::previous},
    {"output open, too many files", true, "openat:error=ENFILE", 4,
     Left::previous},
    {"output open, disk full", true, "openat:error=ENOSPC", 101,
     Left::previous},
    {"output write, disk full", true, "write:error=ENOSPC", 101, Left::empty},
    {"output write, quota", true, "write:error=EDQUOT", 101, Left::empty},
    {"output write, short", true, "write:retval=1", 101, Left::empty},
    {"output write, I/O error", true, "write:error=EIO", 5, Left::empty},
    {"output close, I/O error", true, "close:error=EIO", 5, Left::result},
};

TEST(Faults, EveryCallOfEveryTool) {
  // LeakSanitizer cannot run under ptrace; the tools allocate nothing.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  for (const Example& example : examples) {
    std::vector<ProgramCase> cases;
    for (const Fault& fault : faults) {
      const char* file =
          fault.on_output ? example.tool.output_name : example.tool.input_name;
      const std::optional<std::string> left =
          fault.left == Left::previous ? previous_output
          : fault.left == Left::empty  ? std::string()
                                       : example.output;
      // The output file exists beforehand, so strace can follow its path.
      cases.push_back({std::string(example.tool.path) + ": " + fault.name,
                       example.input,
                       fault.status,
                       left,
                       Setup::output_exists,
                       {"strace", "-f", "-o", "/dev/null", "-P", file, "-e",
                        std::string("inject=") + fault.inject}});
    }
    check_program(example.tool, cases);
  }
}

}  // namespace
