// Every input/output call of every tool, made to fail by strace's fault
// injection: each fault gives its code and the failure line, and a fault
// before the output is opened leaves the previous output as it was.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/generated_inputs.h"
#include "tests/program_test.h"

namespace {

// Every tool's worked example, and a longer input that the tool reads past
// its first 128-byte block, with their outputs.
struct Example {
  Tool tool;
  std::string input;
  std::string output;
  std::string long_input;
  std::string long_output;  // over 128 bytes for kintra and tulsen_words
};

const std::string blanks(200, ' ');

const Example examples[] = {
    // The blanks stand between the day and the line end, so only the
    // skip_line after the date reads the second block.
    {{BRISEL_PATH, "brisel.sis", "brisel.val"},
     "2000 3 1\r\n",
     "2000 2 27\r\n",
     "2000 3 1" + blanks + "\r\n",
     "2000 2 27\r\n"},
    {{GORLIN_PATH, "gorlin.sis", "gorlin.val"},
     "3 6\r\n0 1\r\n",
     "200/216\r\n",
     "3 6" + blanks + "\r\n0 1\r\n",
     "200/216\r\n"},
    {{KAVOMI_PATH, "kavomi.sis", "kavomi.val"},
     "1 2 3 4 5 6\r\nfeeble ox!\r\n",
     "3\r\n",
     "1 2 3 4 5 6" + blanks + "\r\nfeeble ox!\r\n",
     "3\r\n"},
    {{KINTRA_PATH, "kintra.sis", "kintra.val"},
     "8\r\n1 0 0\r\n3 1 2\r\n4 3 9\r\n7 4 2\r\n8 3 2\r\n10 1 4\r\n12 10 6\r\n"
     "15 12 4\r\n",
     "2\r\n2 9\r\n4 6\r\n",
     chain(60),
     chain_listing(60)},
    {{TULSEN_LETTERS_PATH, "tulsen.sis", "tulsen.val"},
     "{cow,ant,bee,ant}-{bee,cat}\r\n",
     "{n,o,w}\r\n",
     "{" + word_list(0, 50) + "}+{}\r\n",
     "{a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z}\r\n"},
    {{TULSEN_WORDS_PATH, "tulsen.sis", "tulsen.val"},
     "{cow,ant,bee,ant}-{bee,cat}\r\n",
     "{ant,ant,cow}\r\n",
     "{" + word_list(0, 50) + "}+{}\r\n",
     "{" + word_list(0, 50) + "}\r\n"},
};

// What the output file holds after the fault.
enum class Left { previous, empty, first_block, result };

struct Fault {
  const char* name;
  bool on_output;      // the call works on the output file, else the input
  const char* inject;  // strace's fault: SYSCALL:error=ERRNO or :retval=N
  int status;
  Left left;
  bool second_block = false;  // on the long input, whose second block counts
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
    {"input read of the second block, I/O error", false,
     "read:error=EIO:when=2", 5, Left::previous, true},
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
    {"output write of the second block, disk full", true,
     "write:error=ENOSPC:when=2", 101, Left::first_block, true},
    {"output close, I/O error", true, "close:error=EIO", 5, Left::result},
};

Outcome outcome_of(const Fault& fault, const std::string& output) {
  switch (fault.left) {
    case Left::previous: return keeps_previous(fault.status);
    case Left::empty: return leaves(fault.status, "");
    case Left::first_block: return leaves(fault.status, output.substr(0, 128));
    case Left::result: break;
  }
  return leaves(fault.status, output);
}

TEST(Faults, EveryCallOfEveryTool) {
  // LeakSanitizer cannot run under ptrace; the tools allocate nothing.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  for (const Example& example : examples) {
    ASSERT_GT(example.long_input.size(), 128u) << example.tool.path;
    std::vector<ProgramCase> cases;
    for (const Fault& fault : faults) {
      const std::string& input =
          fault.second_block ? example.long_input : example.input;
      const std::string& output =
          fault.second_block ? example.long_output : example.output;
      // A second write needs an output over one block.
      if (fault.on_output && fault.second_block && output.size() <= 128)
        continue;
      const char* file =
          fault.on_output ? example.tool.output_name : example.tool.input_name;
      // Every case finds a previous output, so strace can follow its path.
      cases.push_back({std::string(example.tool.path) + ": " + fault.name,
                       input,
                       outcome_of(fault, output),
                       Setup::plain,
                       {"strace", "-f", "-o", "/dev/null", "-P", file, "-e",
                        std::string("inject=") + fault.inject}});
    }
    check_program(example.tool, cases);
  }
}

}  // namespace
