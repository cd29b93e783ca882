#include "tests/program_test.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

constexpr unsigned run_limit_seconds = 60;  // a tool that hangs is killed
// Runs of a case under a host's launcher before its failures count against
// the case: wine under load has been seen to exit 1 once in thousands, and
// its loader to end with 127 on a failed assertion at exit.
constexpr int launcher_attempts = 5;

// The programs of another host and the words of the command that runs them.
struct Host {
  std::string tool_list;  // the tools.txt named, empty for the native tools
  std::string name;       // the folder of tool_list, as build/HOST/tools.txt
  std::map<std::string, std::string> programs;  // tool name -> program
  std::vector<std::string> launcher;
};

Host read_host() {
  Host host;
  const char* tools = getenv("SISVAL_HOST_TOOLS");
  if (tools == nullptr || *tools == '\0') return host;
  host.tool_list = tools;
  host.name = std::filesystem::absolute(tools).parent_path().filename();
  std::ifstream list(tools);
  std::string name, program;
  while (list >> name >> program) host.programs[name] = program;
  const char* launcher = getenv("SISVAL_HOST_LAUNCHER");
  std::istringstream words(launcher != nullptr ? launcher : "");
  for (std::string word; words >> word;) host.launcher.push_back(word);
  return host;
}

const Host& host() {
  static const Host the_host = read_host();
  return the_host;
}

void write_file(const std::string& path, const std::string& bytes,
                size_t repeat = 1) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  // Whole pieces in blocks of about 1 MB, so a large file goes out quickly.
  std::string block;
  for (size_t i = 0; i < repeat; i++) {
    block += bytes;
    if (block.size() >= (1 << 20) || i + 1 == repeat) {
      ASSERT_EQ(write(fd, block.data(), block.size()),
                static_cast<ssize_t>(block.size()));
      block.clear();
    }
  }
  close(fd);
}

std::optional<std::string> read_file(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char block[4096];
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0) {
    bytes.append(block, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

// Why the programs of another host cannot be given `setup`, or nullptr when
// they can.  Where the hosts resolve links each their own way, the case says
// what each gives (links_test.cc), so only /dev/full is out of their reach.
const char* host_lacks(Setup setup) {
  if (setup == Setup::output_is_full) return "/dev/full is Linux's own";
  return nullptr;
}

void make_link(const std::string& target, const std::string& name) {
  ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0) << name;
}

// The file that a link of `setup` leads to, named within the directory.
constexpr const char* elsewhere = "elsewhere";

bool output_links(Setup setup) {
  return setup == Setup::output_links_absolute ||
         setup == Setup::output_links_outward;
}

// Moves `name` to the directory's file elsewhere, when there is one, and
// links `name` there: by its absolute path when `absolute`, otherwise out
// through ".." and back in by the directory's name.
void link_elsewhere(const std::string& dir, const std::string& name,
                    bool absolute) {
  const std::string moved = dir + "/" + elsewhere;
  if (access(name.c_str(), F_OK) == 0) {
    ASSERT_EQ(rename(name.c_str(), moved.c_str()), 0) << name;
  }
  const std::string outward =
      "../" + std::filesystem::path(dir).filename().string() + "/" + elsewhere;
  make_link(absolute ? moved : outward, name);
}

void prepare(const std::string& dir, const Tool& tool, const ProgramCase& c) {
  const std::string input = dir + "/" + tool.input_name;
  const std::string output = dir + "/" + tool.output_name;
  if (c.input) write_file(input, *c.input, c.input_repeat);
  if (c.outcome.previous) write_file(output, previous_output);
  switch (c.setup) {
    case Setup::plain: break;
    case Setup::input_is_directory: mkdir(input.c_str(), 0755); break;
    case Setup::input_through_file:
      // "plain" is a file, so no path can go on through it.
      write_file(dir + "/plain", "");
      make_link("plain/" + std::string(tool.input_name), input);
      break;
    case Setup::output_is_directory: mkdir(output.c_str(), 0755); break;
    case Setup::output_is_full: make_link("/dev/full", output); break;
    case Setup::output_into_missing_directory:
      make_link("missing/" + std::string(tool.output_name), output);
      break;
    case Setup::input_links_absolute: link_elsewhere(dir, input, true); break;
    case Setup::input_links_outward: link_elsewhere(dir, input, false); break;
    case Setup::input_links_to_itself: make_link(tool.input_name, input); break;
    case Setup::output_links_absolute: link_elsewhere(dir, output, true); break;
    case Setup::output_links_outward: link_elsewhere(dir, output, false); break;
  }
}

struct RunResult {
  int wait_status;
  std::string standard_output;
};

RunResult run_in(const std::string& dir, const char* path,
                 const std::vector<std::string>& launcher) {
  std::vector<char*> argv;
  argv.reserve(launcher.size() + 2);
  for (const std::string& word : launcher)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(const_cast<char*>(path));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {-1, ""};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    alarm(run_limit_seconds);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  RunResult result{-1, ""};
  char block[256];
  ssize_t n;
  while ((n = read(out[0], block, sizeof block)) > 0) {
    result.standard_output.append(block, static_cast<size_t>(n));
  }
  close(out[0]);
  waitpid(pid, &result.wait_status, 0);
  return result;
}

std::string show(const std::optional<std::string>& bytes) {
  if (!bytes) return "<no file>";
  std::string shown;
  for (const char ch : *bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      shown += ch;
    } else {
      static const char hex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += hex[b >> 4];
      shown += hex[b & 15];
    }
  }
  return shown;
}

// True when `text` is "Runtime error NNN at XXXX:XXXX." CR LF, with the
// code as NNN and uppercase hexadecimal digits as X.
bool is_failure_line(const std::string& text, int code) {
  char head[32];
  snprintf(head, sizeof head, "Runtime error %03d at ", code);
  const std::string prefix = head;
  if (text.size() != prefix.size() + 12 ||
      text.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  const std::string location = text.substr(prefix.size());
  for (size_t i = 0; i < 9; i++) {
    const char ch = location[i];
    const bool hex = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F');
    if (i == 4 ? ch != ':' : !hex) return false;
  }
  return location.compare(9, 3, ".\r\n") == 0;
}

struct CaseRun {
  RunResult run;
  std::optional<std::string> output;  // the output file afterwards
  std::optional<std::string> peak;    // the peak memory in KB, when measured
};

// One run of `program` for case c in a fresh directory, which is removed.
void run_case(const Tool& tool, const std::string& program,
              std::vector<std::string> launcher, const ProgramCase& c,
              CaseRun& result) {
  char dir_template[] = "/tmp/program_test_XXXXXX";
  const char* dir_name = mkdtemp(dir_template);
  ASSERT_NE(dir_name, nullptr);
  const std::string dir = dir_name;
  prepare(dir, tool, c);
  // The peak memory is measured from a small parent, see peak_memory.cc.
  const std::string memory_file = dir + ".peak";
  if (c.memory_kb != 0)
    launcher.insert(launcher.begin(), {PEAK_MEMORY_PATH, memory_file});
  result.run = run_in(dir, program.c_str(), launcher);
  result.output = read_file(
      dir + "/" + (output_links(c.setup) ? elsewhere : tool.output_name));
  std::filesystem::remove_all(dir);
  if (c.memory_kb != 0) {
    result.peak = read_file(memory_file);
    unlink(memory_file.c_str());
  }
}

// Reports a run that the launcher failed, on standard error and, as the
// cases of passing tests show nothing, in SISVAL_HOST_RETRY_LOG when named.
void note_launcher_failure(const std::string& line) {
  std::cerr << line;
  const char* log = getenv("SISVAL_HOST_RETRY_LOG");
  if (log == nullptr || *log == '\0') return;
  const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  (void)!write(fd, line.data(), line.size());  // one line, appended whole
  close(fd);
}

void check_case(const Tool& tool, const ProgramCase& c) {
  std::string program = tool.path;
  std::vector<std::string> launcher = c.launcher;
  int attempts = 1;
  if (!host().tool_list.empty()) {
    // A list that cannot be read must not leave the native programs on test.
    ASSERT_FALSE(host().programs.empty())
        << "no programs in SISVAL_HOST_TOOLS=" << host().tool_list;
    const std::string name = std::filesystem::path(tool.path).filename();
    if (const char* why = host_lacks(c.setup)) {
      std::cout << "skipped on " << host().name << ": " << name << ", "
                << c.name << " (" << why << ")\n";
      return;
    }
    const auto found = host().programs.find(name);
    ASSERT_NE(found, host().programs.end()) << name << " in SISVAL_HOST_TOOLS";
    program = found->second;
    launcher.insert(launcher.end(), host().launcher.begin(),
                    host().launcher.end());
    attempts = launcher_attempts;
  }
  CaseRun result;
  for (int attempt = 1; attempt <= attempts; attempt++) {
    run_case(tool, program, launcher, c, result);
    const RunResult& run = result.run;
    if (attempts == 1 || !launcher_failed(run.wait_status, run.standard_output))
      break;
    note_launcher_failure(c.name + ": the launcher exited " +
                          std::to_string(WEXITSTATUS(run.wait_status)) +
                          " (run " + std::to_string(attempt) + " of " +
                          std::to_string(attempts) + ")\n");
  }
  const RunResult& run = result.run;
  const std::optional<std::string>& output = result.output;
  if (attempts > 1) {
    ASSERT_FALSE(launcher_failed(run.wait_status, run.standard_output))
        << c.name << ": the launcher failed in all " << attempts << " runs";
  }

  ASSERT_TRUE(WIFEXITED(run.wait_status))
      << c.name << ": ended by signal " << WTERMSIG(run.wait_status);
  const int status = c.outcome.status;
  EXPECT_EQ(WEXITSTATUS(run.wait_status), status) << c.name;
  if (status == 0) {
    EXPECT_EQ(run.standard_output, "") << c.name;
  } else {
    EXPECT_TRUE(is_failure_line(run.standard_output, status))
        << c.name << ": standard output " << show(run.standard_output);
  }
  EXPECT_EQ(show(output), show(c.outcome.output)) << c.name;
  if (c.memory_kb != 0) {
    ASSERT_TRUE(result.peak.has_value()) << c.name;
    const long peak_kb = std::stol(*result.peak);
    EXPECT_LE(peak_kb, c.memory_kb) << c.name << ": peak memory in KB";
    // For make check-slow, which shows each tool's largest.
    std::cout << "peak memory: " << c.name << ": " << peak_kb << " KB\n";
  }
}

}  // namespace

const std::string& host_name() { return host().name; }

bool launcher_failed(int wait_status, const std::string& standard_output) {
  if (!WIFEXITED(wait_status) || !standard_output.empty()) return false;
  const int status = WEXITSTATUS(wait_status);
  return status == 1 || status == 127;
}

void check_program(const Tool& tool, const std::vector<ProgramCase>& cases) {
  for (const ProgramCase& c : cases) check_case(tool, c);
}

std::vector<ProgramCase> io_failure_cases(const std::string& good_input,
                                          const std::string& good_output,
                                          const std::string& bad_input,
                                          int bad_status) {
  return {
      {"missing input creates no output", std::nullopt, stops(2)},
      {"missing input leaves the previous output", std::nullopt,
       keeps_previous(2)},
      {"input name is a directory", std::nullopt, stops(5),
       Setup::input_is_directory},
      {"input path goes through a plain file", std::nullopt, keeps_previous(3),
       Setup::input_through_file},
      {"output name is a directory", good_input, stops(5),
       Setup::output_is_directory},
      {"output name links into a missing directory", good_input, stops(2),
       Setup::output_into_missing_directory},
      {"disk full while writing", good_input, stops(101),
       Setup::output_is_full},
      {"a good run replaces the previous output", good_input,
       replaces_previous(good_output)},
      {"a failed run leaves the previous output", bad_input,
       keeps_previous(bad_status)},
  };
}
