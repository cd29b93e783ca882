// Every input/output call of every tool, made to fail by strace's fault
// injection: each fault gives its code and the failure line, and a fault
// before the output is opened leaves the previous output as it was.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/program_test.h"
#include "tests/tool_rows.h"

namespace {

// What the output file holds after the fault.
enum class Left { previous, empty, first_block, result };

// The file a faulty call works on, and the block of the input whose reading
// or the output whose writing counts.
enum class File { input, output };
enum class Block { first, second };

// A row names its file and block by their enums; only the exit status
// stands bare.
struct Fault {
  const char* name;
  File file;
  const char* inject;  // strace's fault: SYSCALL:error=ERRNO or :retval=N
  int status;
  Left left;
  Block block = Block::first;  // second: on the long input
};

const Fault faults[] = {
    {"input open, no such file", File::input, "openat:error=ENOENT", 2,
     Left::previous},
    {"input open, access denied", File::input, "openat:error=EACCES", 5,
     Left::previous},
    {"input open, too many files", File::input, "openat:error=EMFILE", 4,
     Left::previous},
    {"input status, other error", File::input, "%fstat:error=EOVERFLOW", 75,
     Left::previous},
    {"input read, I/O error", File::input, "read:error=EIO", 5, Left::previous},
    {"input read, other error", File::input, "read:error=EOVERFLOW", 75,
     Left::previous},
    {"input read of the second block, I/O error", File::input,
     "read:error=EIO:when=2", 5, Left::previous, Block::second},
    {"input close, I/O error", File::input, "close:error=EIO", 5,
     Left::previous},
    {"output open, access denied", File::output, "openat:error=EACCES", 5,
     Left::previous},
    {"output open, read-only disk", File::output, "openat:error=EROFS", 5,
     Left::previous},
    {"output open, too many files", File::output, "openat:error=ENFILE", 4,
     Left::previous},
    {"output open, disk full", File::output, "openat:error=ENOSPC", 101,
     Left::previous},
    {"output write, disk full", File::output, "write:error=ENOSPC", 101,
     Left::empty},
    {"output write, quota", File::output, "write:error=EDQUOT", 101,
     Left::empty},
    {"output write, short", File::output, "write:retval=1", 101, Left::empty},
    {"output write, I/O error", File::output, "write:error=EIO", 5,
     Left::empty},
    {"output write of the second block, disk full", File::output,
     "write:error=ENOSPC:when=2", 101, Left::first_block, Block::second},
    {"output close, I/O error", File::output, "close:error=EIO", 5,
     Left::result},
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
  for (const ToolRows& rows : tool_rows()) {
    // Each tool's worked example, and its input read past the first block.
    const FaultInputs& example = rows.faults;
    ASSERT_GT(example.long_input.size(), 128u) << rows.tool;
    const Tool* tool = listed_tool(rows.tool);
    if (tool == nullptr) continue;
    std::vector<ProgramCase> cases;
    for (const Fault& fault : faults) {
      const std::string& input =
          fault.block == Block::second ? example.long_input : example.input;
      const std::string& output =
          fault.block == Block::second ? example.long_output : example.output;
      // A second write needs an output over one block.
      if (fault.file == File::output && fault.block == Block::second &&
          output.size() <= 128)
        continue;
      const std::string& file =
          fault.file == File::output ? tool->output_name : tool->input_name;
      // Every case finds a previous output, so strace can follow its path.
      cases.push_back(
          {.name = rows.tool + ": " + fault.name,
           .input = input,
           .outcome = outcome_of(fault, output),
           .launcher = {"strace", "-f", "-o", "/dev/null", "-P", file, "-e",
                        std::string("inject=") + fault.inject}});
    }
    check_program(rows.tool, cases);
  }
}

}  // namespace
