#include "tests/program_test.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "tests/scratch_folder.h"
#include "tests/through_runner.h"

namespace {

constexpr unsigned run_limit_seconds = 60;  // a tool that hangs is killed
// Runs of a case under a host's launcher before its failures count against
// the case: wine under load has been seen to exit 1 once in thousands, and
// its loader to end with 127 on a failed assertion at exit.
constexpr int launcher_attempts = 5;

// Splits a line of a tool list into its fields, joined by TABs.
std::vector<std::string> list_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// The lines of the tool list `path`, each split into its fields; a list that
// cannot be read, or a line short of `fields`, gives none.
std::vector<std::vector<std::string>> read_tool_list(const std::string& path,
                                                     size_t fields) {
  std::vector<std::vector<std::string>> lines;
  std::ifstream list(path);
  for (std::string line; std::getline(list, line);) {
    lines.push_back(list_fields(line));
    if (lines.back().size() < fields) return {};
  }
  return lines;
}

std::vector<Tool> read_tools() {
  std::vector<Tool> tools;
  for (const auto& f : read_tool_list(SISVAL_TOOL_LIST, 7)) {
    tools.push_back({.name = f[0],
                     .path = f[1],
                     .input_name = f[3],
                     .output_name = f[4],
                     .example = f[5],
                     .largest = f[6]});
  }
  return tools;
}

// The programs of another host and the words of the command that runs them.
struct Host {
  std::string tool_list;  // the tools.tsv named, empty for the native tools
  std::string name;       // the folder of tool_list, as build/HOST/tools.tsv
  std::map<std::string, std::string> programs;  // tool name -> program
  std::vector<std::string> launcher;
};

Host read_host() {
  Host host;
  const char* tools = getenv("SISVAL_HOST_TOOLS");
  if (tools == nullptr || *tools == '\0') return host;
  host.tool_list = tools;
  host.name = std::filesystem::absolute(tools).parent_path().filename();
  for (const auto& fields : read_tool_list(tools, 2))
    host.programs[fields[0]] = fields[1];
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
  if (c.input && c.setup != Setup::input_in_two_pieces)
    write_file(input, *c.input, c.input_repeat);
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
    case Setup::input_in_two_pieces:
      ASSERT_EQ(mkfifo(input.c_str(), 0644), 0) << input;
      break;
  }
}

// Writes `bytes` to the pipe `path` in two pieces, the first `first` bytes
// and then, once the reader has taken them all, the rest; for a child
// process, which ends here.  The pipe opens when the tool opens it, and the
// tool has read the first piece when the pipe holds no byte.
[[noreturn]] void feed_in_two_pieces(const std::string& path,
                                     const std::string& bytes, size_t first) {
  signal(SIGPIPE, SIG_IGN);  // a tool that stops reading early
  const int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) _exit(1);
  if (write(fd, bytes.data(), first) != static_cast<ssize_t>(first)) _exit(1);
  int unread = 0;
  while (ioctl(fd, FIONREAD, &unread) == 0 && unread > 0) usleep(1000);
  const size_t rest = bytes.size() - first;
  if (write(fd, bytes.data() + first, rest) != static_cast<ssize_t>(rest))
    _exit(1);
  _exit(0);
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

// `word` as one word of the shell: as it is when it holds only safe bytes,
// otherwise in single quotes.
std::string shell_word(const std::string& word) {
  const bool safe = !word.empty() &&
                    word.find_first_not_of(
                        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                        "0123456789_-+=./:,@%") == std::string::npos;
  if (safe) return word;
  std::string quoted = "'";
  for (const char ch : word)
    quoted += ch == '\'' ? "'\\''" : std::string(1, ch);
  return quoted + "'";
}

// A printf command that writes `bytes` exactly, in octal where a byte is
// not printable.
std::string printf_command(const std::string& bytes) {
  std::string format;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '%') {
      format += "%%";
    } else if (b == '\\') {
      format += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      format += ch;
    } else {
      char octal[8];
      snprintf(octal, sizeof octal, "\\%03o", b);
      format += octal;
    }
  }
  return "printf " + shell_word(format);
}

// The shell lines that write the input file of case c at `name`.
std::string input_lines(const ProgramCase& c, const std::string& name) {
  const std::string& piece = *c.input;
  if (c.input_repeat <= 1) return printf_command(piece) + " > " + name + "\n";
  const std::string bytes = std::to_string(piece.size() * c.input_repeat);
  // A printable line over and over comes fastest from yes.
  const std::string line = piece.substr(0, piece.size() - 1);
  if (!piece.empty() && piece.back() == '\n' &&
      line.find_first_not_of(
          " !\"#$&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLM"
          "NOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}~") ==
          std::string::npos) {
    return "yes " + shell_word(line) + " | head -c " + bytes + " > " + name +
           "\n";
  }
  return "while :; do " + printf_command(piece) + "; done | head -c " + bytes +
         " > " + name + "\n";
}

// The shell lines that make case c's folder afresh in a new directory and
// run the tool there as the test did, then show the exit status and the
// output file.  Through the runner, the folder is one below the new
// directory, which takes the joblog, so that nothing is written outside it.
std::string rerun_lines(const Tool& tool, const std::string& program,
                        const std::vector<std::string>& launcher,
                        const ProgramCase& c) {
  const std::string in = shell_word(tool.input_name);
  const std::string out = shell_word(tool.output_name);
  std::string lines = "cd \"$(mktemp -d)\"\n";
  if (!runner_under_test().empty()) lines += "mkdir case && cd case\n";
  if (c.input && c.setup != Setup::input_in_two_pieces)
    lines += input_lines(c, in);
  if (c.outcome.previous)
    lines += printf_command(previous_output) + " > " + out + "\n";
  switch (c.setup) {
    case Setup::plain: break;
    case Setup::input_is_directory: lines += "mkdir " + in + "\n"; break;
    case Setup::input_through_file:
      lines += ": > plain && ln -s plain/" + in + " " + in + "\n";
      break;
    case Setup::output_is_directory: lines += "mkdir " + out + "\n"; break;
    case Setup::output_is_full: lines += "ln -s /dev/full " + out + "\n"; break;
    case Setup::output_into_missing_directory:
      lines += "ln -s missing/" + out + " " + out + "\n";
      break;
    case Setup::input_links_absolute:
      lines +=
          "mv " + in + " elsewhere && ln -s \"$PWD/elsewhere\" " + in + "\n";
      break;
    case Setup::input_links_outward:
      lines += "mv " + in + " elsewhere && ln -s \"../${PWD##*/}/elsewhere\" " +
               in + "\n";
      break;
    case Setup::input_links_to_itself:
      lines += "ln -s " + in + " " + in + "\n";
      break;
    case Setup::output_links_absolute:
      lines += "{ [ ! -e " + out + " ] || mv " + out +
               " elsewhere; } && ln -s \"$PWD/elsewhere\" " + out + "\n";
      break;
    case Setup::output_links_outward:
      lines += "{ [ ! -e " + out + " ] || mv " + out +
               " elsewhere; } && ln -s \"../${PWD##*/}/elsewhere\" " + out +
               "\n";
      break;
    case Setup::input_in_two_pieces:
      lines += "mkfifo " + in + "\n{ " +
               printf_command(c.input->substr(0, c.first_piece)) +
               "; sleep 1; " + printf_command(c.input->substr(c.first_piece)) +
               "; } > " + in + " &\n";
      break;
  }
  for (const std::string& word : launcher) lines += shell_word(word) + " ";
  if (runner_under_test().empty()) {
    lines += shell_word(program) + "; echo \"exit status $?\"\n";
  } else {  // tests/through_runner.h
    lines += shell_word(runner_under_test()) + " run --joblog ../joblog " +
             tool.name + " .; echo \"exit status $?\"; cat ../joblog\n";
  }
  // /dev/full reads as zeros without end: there is no output to show.
  if (c.setup != Setup::output_is_full)
    lines += "od -c " + (output_links(c.setup) ? elsewhere : out) + "\n";
  return lines;
}

// The name of a Setup, as it is written in the code.
const char* setup_name(Setup setup) {
  switch (setup) {
    case Setup::plain: return "plain";
    case Setup::input_is_directory: return "input_is_directory";
    case Setup::input_through_file: return "input_through_file";
    case Setup::output_is_directory: return "output_is_directory";
    case Setup::output_is_full: return "output_is_full";
    case Setup::output_into_missing_directory:
      return "output_into_missing_directory";
    case Setup::input_links_absolute: return "input_links_absolute";
    case Setup::input_links_outward: return "input_links_outward";
    case Setup::input_links_to_itself: return "input_links_to_itself";
    case Setup::output_links_absolute: return "output_links_absolute";
    case Setup::output_links_outward: return "output_links_outward";
    case Setup::input_in_two_pieces: return "input_in_two_pieces";
  }
  return "?";
}

// The folder under SISVAL_KEEP_CASES that keeps case c of the running test,
// SUITE.TEST/NNN-NAME, or "" when the variable is not set.  The cases of a
// test are numbered from 001 in the order they run.
std::string kept_folder(const ProgramCase& c) {
  const char* keep = getenv("SISVAL_KEEP_CASES");
  if (keep == nullptr || *keep == '\0') return "";
  const testing::TestInfo& test =
      *testing::UnitTest::GetInstance()->current_test_info();
  const std::string test_name =
      std::string(test.test_suite_name()) + "." + test.name();
  static std::string numbered_test;
  static int serial = 0;
  if (test_name != numbered_test) {
    numbered_test = test_name;
    serial = 0;
  }
  char number[16];
  snprintf(number, sizeof number, "%03d-", ++serial);
  std::string slug;
  for (const char ch : c.name) {
    const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                       (ch >= '0' && ch <= '9');
    if (slug.size() < 60) slug += plain ? ch : '_';
  }
  return std::string(keep) + "/" + test_name + "/" + number + slug;
}

// Copies the folder `from`, its links as links, to `to`, which is made anew.
// A pipe is left out.
void copy_folder(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  fs::remove_all(to);
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path target = fs::path(to) / entry.path().filename();
    if (entry.is_symlink()) {
      fs::copy_symlink(entry.path(), target);
    } else if (entry.is_directory()) {
      copy_folder(entry.path(), target);
    } else if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), target);
    }
  }
}

// Keeps case c's folder as it was set up, in `kept`/before, and a
// description of the case beside it: case.txt, lines of "FIELD: VALUE"
// (name, tool, input, output, setup and, when there is one, launcher), and
// rerun.sh, the lines that make the folder again and run the tool.
void keep_before(const std::string& kept, const std::string& dir,
                 const Tool& tool, const std::string& program,
                 const std::vector<std::string>& launcher,
                 const ProgramCase& c) {
  copy_folder(dir, kept + "/before");
  // The bytes that the pipe gives, as a file.
  if (c.setup == Setup::input_in_two_pieces)
    write_file(kept + "/before/" + tool.input_name, *c.input);
  std::string text = "name: " + c.name + "\ntool: " + tool.name +
                     "\ninput: " + tool.input_name +
                     "\noutput: " + tool.output_name +
                     "\nsetup: " + setup_name(c.setup) + "\n";
  if (!launcher.empty()) {
    text += "launcher:";
    for (const std::string& word : launcher) text += " " + shell_word(word);
    text += "\n";
  }
  write_file(kept + "/case.txt", text);
  write_file(kept + "/rerun.sh", rerun_lines(tool, program, launcher, c));
}

// Keeps the folder after the run in `kept`/after, the exit status in
// `kept`/status ("exit N" or "signal N") and the standard output's bytes in
// `kept`/stdout.
void keep_after(const std::string& kept, const std::string& dir,
                const RunResult& run) {
  copy_folder(dir, kept + "/after");
  const int w = run.wait_status;
  write_file(kept + "/status",
             WIFEXITED(w) ? "exit " + std::to_string(WEXITSTATUS(w)) + "\n"
                          : "signal " + std::to_string(WTERMSIG(w)) + "\n");
  write_file(kept + "/stdout", run.standard_output);
}

// One run of `program` for case c in a fresh directory, which is removed.
// When `kept` names a folder, the run is kept there too (SISVAL_KEEP_CASES).
void run_case(const Tool& tool, const std::string& program,
              std::vector<std::string> launcher, const ProgramCase& c,
              const std::string& kept, CaseRun& result) {
  // The case's folder, and beside it the runner's joblog and the peak
  // memory, all removed with the scratch folder.
  const ScratchFolder scratch("program_test");
  ASSERT_FALSE(scratch.path().empty());
  const std::string dir = scratch.path() + "/case";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0) << dir;
  prepare(dir, tool, c);
  if (!kept.empty()) keep_before(kept, dir, tool, program, launcher, c);
  // The peak memory is measured from a small parent, see peak_memory.cc.
  const std::string memory_file = scratch.path() + "/peak";
  if (c.memory_kb != 0)
    launcher.insert(launcher.begin(), {PEAK_MEMORY_PATH, memory_file});
  pid_t feeder = -1;
  if (c.setup == Setup::input_in_two_pieces) {
    feeder = fork();
    if (feeder == 0)
      feed_in_two_pieces(dir + "/" + tool.input_name, *c.input, c.first_piece);
  }
  if (runner_under_test().empty()) {
    result.run = run_in(dir, program.c_str(), launcher);
  } else {
    // The runner enters the folder from the folder it is in, by a path
    // relative to it, as a Windows runner under wine takes it too.
    result.run = run_in(dir, "../case",
                        runner_command(launcher, tool.name, "../joblog"));
    job_as_program_run(scratch.path() + "/joblog", "../case",
                       result.run.wait_status, result.run.standard_output);
  }
  if (feeder > 0) {
    kill(feeder, SIGKILL);  // when the tool never opened its input
    waitpid(feeder, nullptr, 0);
  }
  result.output = read_file(
      dir + "/" + (output_links(c.setup) ? elsewhere : tool.output_name));
  if (!kept.empty()) keep_after(kept, dir, result.run);
  if (c.memory_kb != 0) result.peak = read_file(memory_file);
}

// The failures of the running test so far.
int failures_so_far() {
  const testing::TestResult& result =
      *testing::UnitTest::GetInstance()->current_test_info()->result();
  int failures = 0;
  for (int i = 0; i < result.total_part_count(); i++)
    failures += result.GetTestPartResult(i).failed() ? 1 : 0;
  return failures;
}

// When a case has failed by the time this goes, one more failure, at the
// case, gives the shell lines that run it again by hand.
struct RerunOnFailure {
  const Tool& tool;
  const std::string& program;
  const std::vector<std::string>& launcher;
  const ProgramCase& c;
  int failures_before;

  ~RerunOnFailure() {
    if (failures_so_far() == failures_before) return;
    ADD_FAILURE_AT(c.source_file, c.source_line)
        << c.name << ": to run it again by hand, in a shell:\n"
        << rerun_lines(tool, program, launcher, c);
  }
};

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

// Runs and checks case c; `standard_output`, when given, gets the run's.
void check_case(const Tool& tool, const ProgramCase& c,
                std::string* standard_output = nullptr) {
  std::string program = tool.path;
  std::vector<std::string> launcher = c.launcher;
  int attempts = 1;
  if (!host().tool_list.empty()) {
    // A list that cannot be read must not leave the native programs on test.
    ASSERT_FALSE(host().programs.empty())
        << "no programs in SISVAL_HOST_TOOLS=" << host().tool_list;
    const std::string& name = tool.name;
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
  // A case that fails says where it is written and how to run it again.
  const testing::ScopedTrace at_the_case(c.source_file, c.source_line, c.name);
  const RerunOnFailure rerun{tool, program, launcher, c, failures_so_far()};
  const std::string kept = kept_folder(c);
  CaseRun result;
  for (int attempt = 1; attempt <= attempts; attempt++) {
    run_case(tool, program, launcher, c, kept, result);
    const RunResult& run = result.run;
    if (attempts == 1 || !launcher_failed(run.wait_status, run.standard_output))
      break;
    note_launcher_failure(c.name + ": the launcher exited " +
                          std::to_string(WEXITSTATUS(run.wait_status)) +
                          " (run " + std::to_string(attempt) + " of " +
                          std::to_string(attempts) + ")\n");
  }
  const RunResult& run = result.run;
  if (standard_output != nullptr) *standard_output = run.standard_output;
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

const std::vector<Tool>& listed_tools() {
  static const std::vector<Tool> tools = read_tools();
  EXPECT_FALSE(tools.empty()) << "no tools in " << SISVAL_TOOL_LIST;
  return tools;
}

const Tool* listed_tool(const std::string& name) {
  for (const Tool& tool : listed_tools()) {
    if (tool.name == name) return &tool;
  }
  return nullptr;
}

const std::string& host_name() { return host().name; }

bool launcher_failed(int wait_status, const std::string& standard_output) {
  if (!WIFEXITED(wait_status) || !standard_output.empty()) return false;
  const int status = WEXITSTATUS(wait_status);
  return status == 1 || status == 127;
}

void check_program(const std::string& tool,
                   const std::vector<ProgramCase>& cases) {
  const Tool* listed = listed_tool(tool);
  ASSERT_NE(listed, nullptr)
      << "no tool " << tool << " in " << SISVAL_TOOL_LIST;
  const char* only = getenv("SISVAL_CASE");
  for (const ProgramCase& c : cases) {
    if (only != nullptr && c.name.find(only) == std::string::npos) continue;
    check_case(*listed, c);
  }
}

std::string standard_output_of(const std::string& tool, const ProgramCase& c) {
  const Tool* listed = listed_tool(tool);
  EXPECT_NE(listed, nullptr)
      << "no tool " << tool << " in " << SISVAL_TOOL_LIST;
  std::string standard_output;
  if (listed != nullptr) check_case(*listed, c, &standard_output);
  return standard_output;
}

std::vector<ProgramCase> io_failure_cases(const std::string& good_input,
                                          const std::string& good_output,
                                          const std::string& bad_input,
                                          int bad_status) {
  return {
      {.name = "missing input creates no output",
       .input = std::nullopt,
       .outcome = stops(2)},
      {.name = "missing input leaves the previous output",
       .input = std::nullopt,
       .outcome = keeps_previous(2)},
      {.name = "input name is a directory",
       .input = std::nullopt,
       .outcome = stops(5),
       .setup = Setup::input_is_directory},
      {.name = "input path goes through a plain file",
       .input = std::nullopt,
       .outcome = keeps_previous(3),
       .setup = Setup::input_through_file},
      {.name = "output name is a directory",
       .input = good_input,
       .outcome = stops(5),
       .setup = Setup::output_is_directory},
      {.name = "output name links into a missing directory",
       .input = good_input,
       .outcome = stops(2),
       .setup = Setup::output_into_missing_directory},
      {.name = "disk full while writing",
       .input = good_input,
       .outcome = stops(101),
       .setup = Setup::output_is_full},
      {.name = "a good run replaces the previous output",
       .input = good_input,
       .outcome = replaces_previous(good_output)},
      {.name = "a failed run leaves the previous output",
       .input = bad_input,
       .outcome = keeps_previous(bad_status)},
  };
}
