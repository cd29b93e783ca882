/*
 * Helpers that run the runner over scratch folders and turn what it leaves behind into values a
 * test can compare. Joblog text is split into fields first, and the sorted result strings are
 * built from those. Expected messages come from the build's status and tool lists, where a missing
 * entry yields a visible placeholder instead of an error. The fixture makes its folder first,
 * since commands, job folders and the change of owner all work below its root; changing the owner
 * also switches which binary later commands run.
 */
#include "tests/runner_fixture.h"

#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const alone would be private to this file.
const std::string runner = RUNNER_PATH;
const std::string good_input = "2000 3 1\r\n";
const std::string good_output = "2000 2 27\r\n";
const std::string run_usage =
    "usage: sisval run [-0] [-j N] [--joblog FILE [--resume | "
    "--resume-failed]]\n"
    "                  [--timeout SECONDS] TOOL [DIR...]\n";

std::vector<JoblogLine> read_joblog(const std::string& path) {
  std::vector<JoblogLine> lines;
  const std::string bytes = file_bytes(path);
  EXPECT_TRUE(bytes.empty() || bytes.back() == '\n') << path;
  std::istringstream text(bytes);
  for (std::string line; std::getline(text, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) {
      fields.push_back(cell);
    }
    // getline yields no cell after a final tab: "a\t0\t\t" splits into three, and this adds the
    // empty fourth.
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    EXPECT_EQ(fields.size(), 4u) << "joblog line: " << line;
    // EXPECT_EQ does not leave the function, so a malformed line must be skipped before its fields
    // are indexed.
    if (fields.size() != 4) continue;
    lines.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return lines;
}

std::vector<std::string> joblog_results(const std::string& path) {
  std::vector<std::string> results;
  for (const JoblogLine& line : read_joblog(path)) {
    // The seconds are left out because they differ between runs. A job without a failure keeps the
    // trailing space, as in "a 0 ".
    results.push_back(line.folder + " " + line.status + " " + line.failure);
  }
  std::sort(results.begin(), results.end());
  return results;
}

bool matches(const std::string& text, const std::string& pattern) {
  return std::regex_match(text, std::regex(pattern));
}

bool is_failure_line(const std::string& text, int code) {
  char head[32];
  snprintf(head, sizeof head, "Runtime error %03d at ", code);
  return matches(text, std::string(head) + "[0-9A-F]{4}:[0-9A-F]{4}\\.");
}

std::string readme_meaning(const std::string& status) {
  std::ifstream list(SISVAL_STATUS_LIST);
  // The tab makes the whole first column match: "20" does not pick the row of "201".
  const std::string head = status + "\t";
  for (std::string line; std::getline(list, line);) {
    if (line.compare(0, head.size(), head) == 0)
      return line.substr(line.rfind('\t') + 1);
  }
  return "<no row for " + status + " in " SISVAL_STATUS_LIST ">";
}

std::string listed_tools_in_words() {
  std::vector<std::string> names;
  std::ifstream list(SISVAL_TOOL_LIST);
  for (std::string line; std::getline(list, line);) {
    names.push_back(line.substr(0, line.find('\t')));
  }
  if (names.empty()) return "<no tools in " SISVAL_TOOL_LIST ">";
  std::sort(names.begin(), names.end());
  std::string words = names.front();
  for (size_t i = 1; i < names.size(); i++) {
    // Only the last name is joined by "and": two names give "a and b", three give "a, b and c".
    words += i + 1 == names.size() ? " and " : ", ";
    words += names[i];
  }
  return words;
}

int exit_status(const CommandRun& run) {
  return WIFEXITED(run.wait_status) ? WEXITSTATUS(run.wait_status) : -1;
}

std::vector<std::string> open_files(int pid) {
  std::vector<std::string> files;
  const std::string process = "/proc/" + std::to_string(pid);
  std::error_code ignored;
  // Between fork and exec the process still has the test's own binary as its exe. An error, as
  // when the process has gone, also counts as no match.
  if (!std::filesystem::equivalent(process + "/exe", runner, ignored)) {
    return files;
  }
  for (const auto& fd :
       std::filesystem::directory_iterator(process + "/fd", ignored)) {
    // A descriptor closed since the listing gives an empty string rather than an exception.
    files.push_back(std::filesystem::read_symlink(fd.path(), ignored).string());
  }
  return files;
}

std::vector<std::string> runner_under_strace(
    const std::vector<std::string>& options) {
  std::vector<std::string> words = {"/usr/bin/env",
                                    "ASAN_OPTIONS=detect_leaks=0",
                                    "/usr/bin/strace",
                                    "-f",
                                    "-o",
                                    "/dev/null"};
  // strace's options must come before the runner, because strace passes every word after the
  // program on to it.
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(runner);
  return words;
}

std::vector<std::string> thread_refusals() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return {"3+", "1+"};
#else
  return {"3+", "2+", "1+"};
#endif
}

std::string refusing_threads(const std::string& refused) {
  // Both calls are named because the C library may start a thread through either.
  return "inject=clone,clone3:error=EAGAIN:when=" + refused;
}

int unprivileged_user() {
  if (geteuid() != 0) return -1;
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr ? static_cast<int>(nobody->pw_uid) : 65534;
}

RemovedAtEnd::~RemovedAtEnd() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// In /tmp, not under the build as the other tests' folders are: some runs
// are an unprivileged user's, who must be able to enter every folder above
// the scratch folder, which a build under /root (as CI's clone is) is not.
void RunnerTest::SetUp() {
  char name[] = "/tmp/runner_test_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  root = name;
  // mkdtemp makes the folder with mode 0700, which would keep other users out.
  chmod(root.c_str(), 0755);
}

void RunnerTest::TearDown() {
  // A folder the test made unenterable must be enterable to be removed.
  std::error_code ignored;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(root, ignored)) {
    // is_directory follows links, so without the second test chmod would change a link's target,
    // perhaps outside the scratch folder. The iterator descends only on its next step, after the
    // mode is mended.
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      chmod(entry.path().c_str(), 0755);
    }
  }
  std::filesystem::remove_all(root, ignored);
}

void RunnerTest::add_folder(const std::string& name,
                            const std::string& input) const {
  // mkdir makes one level only: for "user/plain", "user" must be there already.
  ASSERT_EQ(mkdir(at(name).c_str(), 0755), 0) << name;
  write_bytes_to(at(name) + "/brisel.sis", input);
}

Command RunnerTest::command(const std::vector<std::string>& args,
                            const std::string& input) const {
  Command command = command_in(root, {program}, input);
  command.words.insert(command.words.end(), args.begin(), args.end());
  return command;
}

CommandRun RunnerTest::run(const std::vector<std::string>& args,
                           const std::string& input, long descriptors) const {
  Command c = command(args, input);
  c.descriptor_limit = descriptors;
  return run_command(c);
}

void RunnerTest::give_to(int user) {
  const auto id = static_cast<uid_t>(user);
  // A second call finds the program already changed and skips the copy, which would throw on the
  // existing file.
  if (program == runner) {
    program = root + "/.sisval";
    std::filesystem::copy_file(runner, program);
    chmod(program.c_str(), 0755);
  }
  // lchown changes a link itself, not the file it leads to. An id of -1 leaves the owner as it is.
  lchown(root.c_str(), id, id);
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(root)) {
    lchown(entry.path().c_str(), id, id);
  }
}
