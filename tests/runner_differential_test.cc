// The runner against the programs alone on generated folders: for each
// tool, 500 folders (10,000 in make check-slow) of inputs made from its
// input's grammar, with edge
// numbers, odd line ends, Ctrl-Z, junk and inputs over one block, some with
// a previous output, some without an input, some with a directory at a
// file's name.  The native program runs alone in every folder first; then
// the runner (SISVAL_RUNNER behind SISVAL_HOST_LAUNCHER when they are set,
// the native sisval otherwise) runs them all in one process, and every
// folder's output file, status and failure line must be the program's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "tests/grammar.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"
#include "tests/tool_rows.h"

namespace {

// What stands in a folder before a run, besides its input.
enum class FolderSetup {
  plain,
  previous_output,
  no_input,
  input_is_directory,
  output_is_directory
};

struct Folder {
  std::string input;
  FolderSetup setup;
};

// What a run left: the status, the failure line without CR LF, and the
// output file's bytes, "<none>" for no plain file.
struct Result {
  int status;
  std::string failure;
  std::string output;
};

const std::string previous_output = "previous run\r\n";

// A generated input for the tool of `rows`: from its grammar, and now and
// then with a byte changed, dropped or the end cut off.
std::string generated_input(const ToolRows& rows, std::mt19937& random) {
  std::string text = rows.grammar(random);
  if (!text.empty() && roll(random, 8) == 0) {
    const size_t at = roll(random, static_cast<unsigned>(text.size()));
    switch (roll(random, 3)) {
      case 0: text[at] = static_cast<char>(roll(random, 256)); break;
      case 1: text.erase(at, 1); break;
      default: text.resize(at); break;
    }
  }
  return text;
}

FolderSetup generated_setup(std::mt19937& random) {
  const unsigned pick = roll(random, 100);
  if (pick < 8) return FolderSetup::previous_output;
  if (pick < 11) return FolderSetup::no_input;
  if (pick < 13) return FolderSetup::input_is_directory;
  if (pick < 15) return FolderSetup::output_is_directory;
  return FolderSetup::plain;
}

std::string folder_name(int i) {
  char name[16];
  snprintf(name, sizeof name, "%05d", i);
  return name;
}

// Puts folder f in place at `path`, as before either run.
void prepare(const std::string& path, const std::string& input_name,
             const std::string& output_name, const Folder& f) {
  mkdir(path.c_str(), 0755);
  const std::string input = path + "/" + input_name;
  const std::string output = path + "/" + output_name;
  std::filesystem::remove_all(output);
  switch (f.setup) {
    case FolderSetup::plain: break;
    case FolderSetup::previous_output:
      write_bytes_to(output, previous_output);
      break;
    case FolderSetup::no_input: return;
    case FolderSetup::input_is_directory: mkdir(input.c_str(), 0755); return;
    case FolderSetup::output_is_directory: mkdir(output.c_str(), 0755); break;
  }
  write_bytes_to(input, f.input);
}

// Runs `program` alone in each folder under `root`, as `cd FOLDER &&
// program` would, a processor's worth at a time, each with its standard
// output in `root`/../stdout/NAME.
std::vector<Result> run_alone(const std::string& program,
                              const std::string& root,
                              const std::string& output_name, int count) {
  const std::string printed = root + "/../stdout";
  mkdir(printed.c_str(), 0755);
  std::vector<Result> results(static_cast<size_t>(count));
  std::map<pid_t, int> running;
  const long most = sysconf(_SC_NPROCESSORS_ONLN);
  auto wait_one = [&] {
    int wait_status = 0;
    const pid_t pid = waitpid(-1, &wait_status, 0);
    const int i = running[pid];
    running.erase(pid);
    Result& r = results[static_cast<size_t>(i)];
    r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    r.failure = file_bytes(printed + "/" + folder_name(i));
    if (r.failure.size() >= 2) r.failure.resize(r.failure.size() - 2);  // CR LF
    r.output = file_bytes(root + "/" + folder_name(i) + "/" + output_name);
  };
  for (int i = 0; i < count; i++) {
    if (static_cast<long>(running.size()) >= most) wait_one();
    const std::string dir = root + "/" + folder_name(i);
    const std::string out = printed + "/" + folder_name(i);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {program.c_str(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                   const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
      ADD_FAILURE() << "cannot start " << program;
      return results;
    }
    running[pid] = i;
  }
  while (!running.empty()) wait_one();
  return results;
}

// Runs the comparison on `folder_count` folders of `tool`, from its
// grammar (tests/tool_rows.h).  The folders follow from the tool's name and
// their count alone, so that a failure comes back on every run, and the two
// counts give different sets.
void compare_runner_with_program(const std::string& tool, int folder_count) {
  const ToolRows& rows = rows_of(tool);
  ASSERT_NE(rows.grammar, nullptr) << tool << ": its rows have no grammar";
  const Tool* listed = listed_tool(tool);
  ASSERT_NE(listed, nullptr) << tool << " is not in " << SISVAL_TOOL_LIST;
  const std::string& program = listed->path;
  const std::string& input_name = listed->input_name;
  const std::string& output_name = listed->output_name;

  std::mt19937 random(static_cast<unsigned>(
      std::hash<std::string>{}(tool + std::to_string(folder_count)) &
      0xFFFFFFFF));
  std::vector<Folder> folders;
  for (int i = 0; i < folder_count; i++) {
    const FolderSetup setup = generated_setup(random);
    folders.push_back({generated_input(rows, random), setup});
  }

  const ScratchFolder scratch("runner_differential");
  const std::string& top = scratch.path();
  const std::string root = top + "/jobs";
  ASSERT_FALSE(top.empty());
  mkdir(root.c_str(), 0755);
  std::string list;
  for (int i = 0; i < folder_count; i++) {
    prepare(root + "/" + folder_name(i), input_name, output_name,
            folders[static_cast<size_t>(i)]);
    list += folder_name(i) + '\0';
  }
  const std::vector<Result> alone =
      run_alone(program, root, output_name, folder_count);
  for (int i = 0; i < folder_count; i++) {
    prepare(root + "/" + folder_name(i), input_name, output_name,
            folders[static_cast<size_t>(i)]);
  }

  const char* named = getenv("SISVAL_RUNNER");
  const char* launcher = getenv("SISVAL_HOST_LAUNCHER");
  std::vector<std::string> words;
  std::istringstream launcher_words(launcher != nullptr ? launcher : "");
  for (std::string word; launcher_words >> word;) words.push_back(word);
  words.push_back(named != nullptr && *named != '\0' ? named : RUNNER_PATH);
  words.insert(words.end(), {"run", "-0", "--joblog", "../log", tool});
  const CommandRun run = run_command(command_in(root, words, list));
  EXPECT_TRUE(WIFEXITED(run.wait_status) && WEXITSTATUS(run.wait_status) == 1)
      << "the runner's status " << run.wait_status << ": "
      << run.standard_error;

  std::map<std::string, Result> logged;
  std::istringstream log(file_bytes(top + "/log"));
  for (std::string line; std::getline(log, line);) {
    std::istringstream fields(line);
    std::string folder, status, failure;
    std::getline(fields, folder, '\t');
    std::getline(fields, status, '\t');
    std::getline(fields, failure, '\t');
    if (status.empty() ||
        status.find_first_not_of("0123456789") != std::string::npos) {
      ADD_FAILURE() << tool << ": a joblog line without a status: " << line;
      continue;
    }
    logged[folder] = {std::stoi(status), failure, ""};
  }
  EXPECT_EQ(logged.size(), static_cast<size_t>(folder_count));
  int differ = 0;
  for (int i = 0; i < folder_count && differ < 10; i++) {
    const std::string f = folder_name(i);
    const Result& a = alone[static_cast<size_t>(i)];
    const Result& r = logged[f];
    std::string path = root + "/";
    path += f;
    path += "/";
    path += output_name;
    const std::string output = file_bytes(path);
    if (r.status != a.status || r.failure != a.failure || output != a.output) {
      differ++;
      ADD_FAILURE() << tool << ", folder " << f << ": alone status " << a.status
                    << " \"" << a.failure << "\", runner status " << r.status
                    << " \"" << r.failure << "\"; outputs "
                    << (output == a.output ? "equal" : "differ");
    }
  }
}

class Differential : public ::testing::TestWithParam<std::string> {};

// The quick loop's share.
TEST_P(Differential, FiveHundredFolders) {
  compare_runner_with_program(GetParam(), 500);
}

// make check-slow's, in some ten seconds a tool.
TEST_P(Differential, TenThousandFolders) {
  compare_runner_with_program(GetParam(), 10000);
}

INSTANTIATE_TEST_SUITE_P(EveryTool, Differential,
                         ::testing::ValuesIn(tool_row_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
