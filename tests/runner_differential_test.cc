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

#include "tests/generated_inputs.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"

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

// A tool of the native build's list, tools.tsv: its program and its two
// file names.
struct ListedTool {
  std::string program;
  std::string input_name;
  std::string output_name;
};

// The lines of tools.tsv, each split into its fields.
std::vector<std::vector<std::string>> tool_list() {
  std::vector<std::vector<std::string>> lines;
  std::ifstream list(SISVAL_TOOL_LIST);
  // The fields: tool program task input output example largest seeds.
  for (std::string line; std::getline(list, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) {
      fields.push_back(cell);
    }
    lines.push_back(fields);
  }
  return lines;
}

ListedTool listed_tool(const std::string& tool) {
  for (const std::vector<std::string>& fields : tool_list()) {
    if (fields.size() >= 5 && fields[0] == tool) {
      return {fields[1], fields[3], fields[4]};
    }
  }
  return {};
}

// A number from 0 to n - 1.
unsigned roll(std::mt19937& random, unsigned n) {
  return static_cast<unsigned>(random() % n);
}

// Numbers at the edges of 16 and 32 bits and of the tools' tables, and,
// now and then, tokens that are no numbers.
std::string number(std::mt19937& random, int small_from, int small_to) {
  static const char* const edges[] = {
      "0",         "1",         "-1",         "+7",          "-0",
      "32767",     "32768",     "-32768",     "-32769",      "65535",
      "65536",     "70000",     "2147483647", "-2147483647", "$FFFF",
      "$7fffffff", "$FFFFFFFF", "-$10",       "0000000012",  "268435455",
      "$1f",       "$8000",     "40000",      "-40000",      "$10000"};
  static const char* const no_numbers[] = {
      "12x",  "$",          "-",           "+",          "1e3",
      "0x10", "2147483648", "-2147483648", "$100000000", "268435456"};
  const unsigned pick = roll(random, 100);
  if (pick < 65) {
    std::uniform_int_distribution<int> small(small_from, small_to);
    return std::to_string(small(random));
  }
  if (pick < 92) {
    return edges[roll(random, static_cast<unsigned>(std::size(edges)))];
  }
  if (pick < 97) return std::to_string(static_cast<int32_t>(random()));
  return no_numbers[roll(random, static_cast<unsigned>(std::size(no_numbers)))];
}

// A blank between fields: mostly a space, sometimes line ends or TABs.
std::string blank(std::mt19937& random) {
  static const char* const blanks[] = {" ",    " ",  " ",  "  ",   "\t",
                                       "\r\n", "\n", "\r", " \r\n"};
  return blanks[roll(random, static_cast<unsigned>(std::size(blanks)))];
}

std::string line_end(std::mt19937& random) {
  static const char* const ends[] = {"\r\n", "\r\n", "\r\n",     "\n",
                                     "\r",   "",     "\r\n\x1A", " junk\r\n"};
  return ends[roll(random, static_cast<unsigned>(std::size(ends)))];
}

std::string brisel_input(std::mt19937& random) {
  return number(random, 1890, 2100) + blank(random) + number(random, -2, 15) +
         blank(random) + number(random, -40, 400) + line_end(random);
}

std::string gorlin_input(std::mt19937& random) {
  return number(random, -2, 11) + blank(random) + number(random, -3, 20) +
         line_end(random) + number(random, -2, 12) + blank(random) +
         number(random, -2, 12) + line_end(random);
}

std::string kavomi_input(std::mt19937& random) {
  std::string text;
  for (int p = 0; p < 6; p++) text += number(random, -5, 40) + blank(random);
  text += line_end(random);
  // Mostly letters, so that many words have covers; a long line now and
  // then, past the text's limit of 1000 bytes or just short of it.
  static const char letters[] = "aeioubcdfgxyzwq  ,.!AZ\x1A\xE9";
  const unsigned length =
      roll(random, 8) == 0 ? 990 + roll(random, 30) : roll(random, 80);
  for (unsigned i = 0; i < length; i++) {
    text += letters[roll(random, (sizeof letters - 1))];
  }
  return text + line_end(random);
}

std::string kintra_input(std::mt19937& random) {
  if (roll(random, 20) == 0)
    return chain(2 + static_cast<int>(roll(random, 999)));
  const int count =
      roll(random, 25) == 0 ? 1001 : static_cast<int>(roll(random, 40));
  // A line end other than CR LF shifts every later record: now and then.
  auto record_end = [&] {
    return roll(random, 40) == 0 ? line_end(random) : std::string("\r\n");
  };
  std::string text = (roll(random, 10) == 0 ? number(random, -2, 1001)
                                            : std::to_string(count)) +
                     record_end();
  // Ascending identifiers, each naming an earlier record as its parent, but
  // now and then one that no record has.
  // Record 1's parent is never looked up.
  std::vector<int> ids;
  for (int i = 1; i <= count; i++) {
    const int id =
        (ids.empty() ? 0 : ids.back()) + 1 + static_cast<int>(roll(random, 3));
    const int parent =
        ids.empty() || roll(random, 60) == 0
            ? id + 1
            : ids[roll(random, static_cast<unsigned>(ids.size()))];
    ids.push_back(id);
    const std::string owner = roll(random, 100) == 0
                                  ? number(random, -1, 10001)
                                  : std::to_string(roll(random, 8));
    text += std::to_string(id) + blank(random) + std::to_string(parent) + " " +
            owner + record_end();
  }
  return text;
}

// A brace set of words, the same grammar for both tulsen tools.
std::string brace_set(std::mt19937& random) {
  const unsigned count =
      roll(random, 12) == 0 ? 45 + roll(random, 10) : roll(random, 8);
  std::string text = "{";
  for (unsigned i = 0; i < count; i++) {
    if (i > 0) text += roll(random, 15) == 0 ? ", " : ",";
    const unsigned length =
        roll(random, 30) == 0 ? 99 + roll(random, 5) : roll(random, 4);
    for (unsigned k = 0; k < length; k++) {
      text += static_cast<char>(roll(random, 20) == 0 ? 'A'
                                                      : 'a' + roll(random, 6));
    }
  }
  if (roll(random, 15) != 0) text += "}";  // an unfinished set now and then
  return text;
}

std::string tulsen_input(std::mt19937& random) {
  static const char operators[] = "+-*x";
  return brace_set(random) + operators[roll(random, 4)] + brace_set(random) +
         line_end(random);
}

// Each tool's grammar, by the tool's name.
const struct Grammar {
  const char* tool;
  std::string (*input)(std::mt19937& random);
} grammars[] = {
    {"brisel", brisel_input},         {"gorlin", gorlin_input},
    {"kavomi", kavomi_input},         {"kintra", kintra_input},
    {"tulsen_letters", tulsen_input}, {"tulsen_words", tulsen_input},
};

// How a test's name shows its grammar: by the tool's name.
void PrintTo(const Grammar& grammar, std::ostream* out) {
  *out << grammar.tool;
}

// A generated input for the tool of `grammar`: from its grammar, and now
// and then with a byte changed, dropped or the end cut off.
std::string generated_input(const Grammar& grammar, std::mt19937& random) {
  std::string text = grammar.input(random);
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

// Every tool of the build has a grammar here, and every grammar's tool is
// one of the build's: a new tool is not left out of the comparison unseen.
TEST(DifferentialGrammars, AreTheToolsOfTheList) {
  std::vector<std::string> listed, covered;
  for (const std::vector<std::string>& fields : tool_list()) {
    listed.push_back(fields.empty() ? "" : fields[0]);
  }
  for (const Grammar& grammar : grammars) covered.push_back(grammar.tool);
  std::sort(listed.begin(), listed.end());
  std::sort(covered.begin(), covered.end());
  ASSERT_FALSE(listed.empty()) << "no tools in " << SISVAL_TOOL_LIST;
  EXPECT_EQ(covered, listed) << "the grammars against " << SISVAL_TOOL_LIST;
}

// Runs the comparison on `folder_count` folders of `grammar`'s tool.  The
// folders follow from the tool's name and their count alone, so that a
// failure comes back on every run, and the two counts give different sets.
void compare_runner_with_program(const Grammar& grammar, int folder_count) {
  const std::string tool = grammar.tool;
  const ListedTool listed = listed_tool(tool);
  ASSERT_FALSE(listed.program.empty())
      << tool << " is not in " << SISVAL_TOOL_LIST;
  const std::string& program = listed.program;
  const std::string& input_name = listed.input_name;
  const std::string& output_name = listed.output_name;

  std::mt19937 random(static_cast<unsigned>(
      std::hash<std::string>{}(tool + std::to_string(folder_count)) &
      0xFFFFFFFF));
  std::vector<Folder> folders;
  for (int i = 0; i < folder_count; i++) {
    const FolderSetup setup = generated_setup(random);
    folders.push_back({generated_input(grammar, random), setup});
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

class Differential : public ::testing::TestWithParam<Grammar> {};

// The quick loop's share.
TEST_P(Differential, FiveHundredFolders) {
  compare_runner_with_program(GetParam(), 500);
}

// make check-slow's, in some ten seconds a tool.
TEST_P(Differential, TenThousandFolders) {
  compare_runner_with_program(GetParam(), 10000);
}

INSTANTIATE_TEST_SUITE_P(EveryTool, Differential, ::testing::ValuesIn(grammars),
                         [](const ::testing::TestParamInfo<Grammar>& info) {
                           return std::string(info.param.tool);
                         });

}  // namespace
