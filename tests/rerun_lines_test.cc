// The shell lines that a failing case gives, which SISVAL_KEEP_CASES keeps
// as rerun.sh: run in a shell, they make the case's folder again, run the
// tool in it as the test did, to the same status, and write nothing outside
// the directory they make, the runner's joblog included.  As runner.* they
// are the lines of a run through the runner.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/program_test.h"
#include "tests/scratch_folder.h"
#include "tests/through_runner.h"

namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

size_t entries_in(const fs::path& folder) {
  size_t count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    (void)entry;
    count++;
  }
  return count;
}

// The job's status as the lines show it: "exit status N" for the program
// alone; through the runner, the status field of the joblog line after it.
std::string shown_status(const std::string& shown) {
  std::istringstream lines(shown);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("exit status ", 0) != 0) continue;
    if (runner_under_test().empty()) return line.substr(12);
    std::getline(lines, line);
    const size_t tab = line.find('\t');
    return tab == std::string::npos
               ? "no joblog line"
               : line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
  }
  return "no status line";
}

TEST(RerunLines, GiveTheCaseAgainInTheirOwnDirectory) {
  const ScratchFolder scratch("rerun_lines");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path top = scratch.path();
  std::vector<ProgramCase> cases =
      io_failure_cases("2000 3 1\r\n", "2000 2 27\r\n", "2000 14 1\r\n", 201);
  cases.push_back({.name = "output links out through ..",
                   .input = "2000 3 1\r\n",
                   .outcome = replaces_previous("2000 2 27\r\n"),
                   .setup = Setup::output_links_outward});
  cases.push_back({.name = "input links to its absolute path",
                   .input = "2000 3 1\r\n",
                   .outcome = writes_line("2000 2 27"),
                   .setup = Setup::input_links_absolute});
  setenv("SISVAL_KEEP_CASES", (top / "kept").c_str(), 1);
  check_program("brisel", cases);
  unsetenv("SISVAL_KEEP_CASES");
  ASSERT_TRUE(fs::is_directory(top / "kept"));

  int ran = 0;
  for (const fs::directory_entry& test : fs::directory_iterator(top / "kept")) {
    for (const fs::directory_entry& kept : fs::directory_iterator(test)) {
      // The lines start in an empty folder, with a TMPDIR of their own for
      // mktemp -d: afterwards both must hold what the lines made alone.
      // Lines that do not end, as od on /dev/full, are stopped.
      const fs::path start = top / "start", temporary = top / "tmp";
      remove_folder(start);
      remove_folder(temporary);
      fs::create_directories(start);
      fs::create_directories(temporary);
      const std::string command = "cd '" + start.string() + "' && TMPDIR='" +
                                  temporary.string() + "' timeout 60 sh '" +
                                  (kept.path() / "rerun.sh").string() +
                                  "' > '" + (top / "shown").string() + "' 2>&1";
      // Their own status is od's, which finds no output file after a
      // failure: the job's is the one they show.
      ASSERT_NE(system(command.c_str()), -1);
      const std::string name = kept.path().filename();
      std::string expected = text_of(kept.path() / "status");  // "exit N\n"
      expected = expected.substr(5, expected.size() - 6);
      EXPECT_EQ(shown_status(text_of(top / "shown")), expected)
          << name << ": " << text_of(top / "shown");
      EXPECT_EQ(entries_in(start), 0u) << name << " wrote where it started";
      EXPECT_EQ(entries_in(temporary), 1u)
          << name << " wrote beside the directory it made";
      ran++;
    }
  }
  EXPECT_EQ(ran, static_cast<int>(cases.size()));
}

}  // namespace
