// The explain entries (NAME_explain) and sisval explain's side
// (runner/explain.h) against the programs: every run stops where the
// program stops, with its status and failure line; a stop names the field
// that caused it, in the entry's file and in the located line alike; a
// clean run gets the entry's sentence; and the entries' files are those
// kept in each tool's explained/ (SISVAL_UPDATE_GOLDEN=1 writes them anew).

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/explain.h"
#include "runner/tools.h"
#include "taskio/explain_words.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"
#include "tests/tool_rows.h"
#include "tulsen/test_inputs.h"

namespace {

struct ToolFiles {
  std::string program;
  std::string input;
  std::string example;
  std::string largest;
  std::string entry;
  std::string explanation;
  std::string kept;  // the folder of its kept explanations
};

std::vector<std::vector<std::string>> tsv(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string field; std::getline(s, field, '\t');) {
      fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

const std::map<std::string, ToolFiles>& tools() {
  static const std::map<std::string, ToolFiles> files = [] {
    std::map<std::string, ToolFiles> by_name;
    // tool program task input output example largest seeds
    for (const auto& f : tsv(SISVAL_TOOL_LIST)) {
      by_name[f[0]] = {f[1], f[3], f[5], f[6], "", "", ""};
    }
    // tool entry file kept
    for (const auto& f : tsv(SISVAL_EXPLAIN_LIST)) {
      by_name[f[0]].entry = f[1];
      by_name[f[0]].explanation = f[2];
      by_name[f[0]].kept = f.size() > 3 ? f[3] : "<none>";
    }
    return by_name;
  }();
  return files;
}

// A program's run: its status and standard output.
struct ProgramRun {
  int status;
  std::string output;
};

ProgramRun run_in(const std::string& dir, std::vector<std::string> words) {
  const CommandRun run = run_command(command_in(dir, std::move(words)));
  const int status =
      WIFEXITED(run.wait_status) ? WEXITSTATUS(run.wait_status) : -1;
  return {status, run.standard_output};
}

std::string line_of(const std::string& file, const std::string& keyword) {
  std::stringstream s(file);
  for (std::string line; std::getline(s, line);) {
    if (line.rfind(keyword + " ", 0) == 0) {
      line.erase(0, keyword.size() + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
  }
  return "<none>";
}

// DIR/NAME.
std::string path_in(const std::string& dir, const std::string& name) {
  std::string path = dir;
  path += '/';
  path += name;
  return path;
}

// The files of `dir`, named, with their bytes.
std::map<std::string, std::string> folder_files(const std::string& dir) {
  std::map<std::string, std::string> files;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return files;
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      files[name] = file_bytes(path_in(dir, name));
  }
  closedir(d);
  return files;
}

// One input, run by the program, by its entry and by sisval explain's
// side, each in a folder of its own that holds it as the input file.
struct Explained {
  ProgramRun program;
  ProgramRun entry;
  std::string file;  // the entry's explanation
  FolderExplanation said;
  std::string folder;  // where sisval explain's side ran
};

// `seed` with a few random bytes changed, dropped or put in, or cut short.
std::string mutated(std::string bytes_in, std::mt19937& random) {
  const auto below = [&random](size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(random);
  };
  static const char bytes[] = "0123456789 -+$xa{},}\r\n\r\n\x1A\t";
  for (size_t edits = 1 + below(3); edits > 0; edits--) {
    const size_t at = below(bytes_in.size() + 1);
    switch (below(4)) {
      case 0:
        if (at < bytes_in.size()) bytes_in[at] = bytes[below(sizeof bytes - 1)];
        break;
      case 1:
        if (at < bytes_in.size()) bytes_in.erase(at, 1 + below(3));
        break;
      case 2: bytes_in.insert(at, 1, bytes[below(sizeof bytes - 1)]); break;
      default: bytes_in.resize(at);
    }
  }
  return bytes_in;
}

class Explain : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }

  // A new folder, holding `input` as the tool's input file unless it is
  // "<none>", or a folder in its place for "<folder>".
  std::string folder_with(const std::string& tool, const std::string& input) {
    std::string dir = path_in(scratch_.path(), std::to_string(++folders_));
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/" + tools().at(tool).input;
    if (input == "<folder>") {
      mkdir(path.c_str(), 0755);
    } else if (input != "<none>") {
      write_bytes_to(path, input);
    }
    return dir;
  }

  Explained explain(const std::string& tool, const std::string& input) {
    const ToolFiles& files = tools().at(tool);
    Explained e;
    e.program = run_in(folder_with(tool, input), {files.program});
    const std::string entry_dir = folder_with(tool, input);
    e.entry = run_in(entry_dir, {files.entry});
    e.file = file_bytes(entry_dir + "/" + files.explanation);
    e.folder = folder_with(tool, input);
    if (!explainers_.count(tool)) {
      explainers_[tool] = find_explained_tool(tool.c_str())->new_worker();
    }
    e.said = explainers_[tool](e.folder.c_str());
    return e;
  }

  // Inputs made from each tool's example and largest input, `trials` a
  // tool from `seed`, each explained as the tool's job runs it.
  void stops_where_the_job_stops(unsigned seed, int trials);

  const ScratchFolder scratch_{"explain_test"};
  int folders_ = 0;
  std::map<std::string, FolderExplainer> explainers_;
};

// The entry and sisval explain's side end as the program: its status and
// failure line.
void expect_as_the_program(const Explained& e, const std::string& name) {
  EXPECT_EQ(e.entry.status, e.program.status) << name;
  EXPECT_EQ(e.entry.output, e.program.output) << name;
  EXPECT_EQ(e.said.status, e.program.status) << name;
  const std::string line = e.program.output.substr(
      0, e.program.output.size() >= 2 ? e.program.output.size() - 2 : 0);
  EXPECT_EQ(e.said.failure, line) << name;
}

// With SISVAL_KEEP_CASES naming a folder, planted fault `serial` (from 1)
// is kept there as the whole-program tests keep a case (tests/
// program_test.h), in Explain.PlantedFaultsAreLocatedAtTheirField/NNN-NAME/:
// its folder before and after the program's run, case.txt, status and
// stdout, and beside them `located`, the line that locates its field,
// after "DIR/": what the page's test finds marked in its editor.
void keep_planted(int serial, const std::string& name, const std::string& tool,
                  const std::string& input, const ProgramRun& run,
                  const std::string& located) {
  const char* keep = getenv("SISVAL_KEEP_CASES");
  if (keep == nullptr || *keep == '\0') return;
  char number[16];
  snprintf(number, sizeof number, "%03d-", serial);
  std::string slug;
  for (const char ch : name) {
    const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                       (ch >= '0' && ch <= '9');
    if (slug.size() < 60) slug += plain ? ch : '_';
  }
  const std::string kept = std::string(keep) +
                           "/Explain.PlantedFaultsAreLocatedAtTheirField/" +
                           number + slug;
  const std::string file = tools().at(tool).input;
  for (const char* side : {"/before", "/after"}) {
    std::filesystem::create_directories(kept + side);
    write_bytes_to(std::string(kept).append(side).append("/").append(file),
                   input);
  }
  write_bytes_to(kept + "/case.txt", "name: " + name + "\ntool: " + tool +
                                         "\ninput: " + file +
                                         "\nsetup: plain\n");
  write_bytes_to(kept + "/status", "exit " + std::to_string(run.status) + "\n");
  write_bytes_to(kept + "/stdout", run.output);
  write_bytes_to(kept + "/located", located + "\n");
}

// A valid input with one field made bad: the located line must name that
// field, for every tool and every way its run stops.
TEST_F(Explain, PlantedFaultsAreLocatedAtTheirField) {
  int serial = 0;
  for (const ToolRows& rows : tool_rows()) {
    std::vector<int> stopped;
    for (const PlantedFault& c : rows.planted) {
      const std::string name = rows.tool + ": " + c.name;
      const Explained e = explain(rows.tool, c.input);
      keep_planted(++serial, name, rows.tool, c.input, e.program, c.located);
      expect_as_the_program(e, name);
      EXPECT_EQ(e.said.status, c.status) << name;
      EXPECT_EQ(e.said.text, e.folder + "/" + c.located) << name;
      EXPECT_EQ(line_of(e.file, "located"), c.located) << name;
      stopped.push_back(c.status);
    }
    // Every way the tool stops for its input.
    EXPECT_FALSE(rows.stops.empty()) << rows.tool << ": its rows name no stops";
    for (int status : rows.stops) {
      EXPECT_NE(std::find(stopped.begin(), stopped.end(), status),
                stopped.end())
          << "no planted fault for " << rows.tool << " " << status;
    }
  }
}

// Inputs that reach the entries' rarer words: operations and bytes after
// the first set that name none, dates the count moves to another month,
// counts that wrap, one head, words that cannot be cut and many words, and
// unions past 50 elements in either set's tail.  The entry and sisval
// explain's side agree with the program and with each other, and say the
// words given.
TEST_F(Explain, RareInputsAndTheirWords) {
  static const struct {
    const char* tool;
    std::string input;
    int status;
    std::string words;  // in the sentence, or in the located line
  } cases[] = {
      {"tulsen_letters", "{a,b}*{b}\r\n", 0,
       "The operation is intersection: what both hold."},
      {"tulsen_letters", "{a} {b}\r\n", 0,
       "the byte after the first set is a blank (32), which names no "
       "operation, so the result is empty."},
      {"tulsen_letters", "{a}\x1A{b}\r\n", 0, "is Ctrl-Z (26)"},
      {"tulsen_letters", "{a}\x01{b}\r\n", 0, "is a control byte (1)"},
      {"tulsen_letters", "{a}\x7F{b}\r\n", 0, "is a control byte (127)"},
      {"tulsen_letters", "{a}\x85{b}\r\n", 0, "is a control byte (133)"},
      {"tulsen_letters", "{a}\xE9{b}\r\n", 0, "is \"\xC3\xA9\" (233)"},
      {"tulsen_letters", "{a}z{b}\r\n", 0, "is \"z\" (122)"},
      {"tulsen_words", "{ab,b}*{b}\r\n", 0,
       "The operation is intersection: what both hold, a word as often as "
       "the set that holds it least. tulsen.val holds {b}."},
      {"tulsen_words",
       "{" + lettered_words('c', 0, 26) + "}+{" + lettered_words('b', 0, 25) +
           "}\r\n",
       201, "error 201"},
      {"tulsen_words",
       "{" + lettered_words('c', 0, 25) + "}+{" + lettered_words('b', 0, 26) +
           "}\r\n",
       201, "error 201"},
      // The 51st element of the union, in turn from each set: the second's.
      {"tulsen_words",
       "{" + lettered_words('b', 1, 52, 2) + "}+{" +
           lettered_words('b', 0, 52, 2) + "}",
       201, "error 201"},
      {"brisel", "2000 0 1\r\n", 0,
       "counted it as day 36525 from 31 December 1899, the day 1 January "
       "2000,"},
      {"brisel", "2000 13 1\r\n", 0, "the day 1 January 2001,"},
      {"brisel", "2000 2 30\r\n", 0, "the day 1 March 2000,"},
      {"brisel", "2000 3 0\r\n", 0, "the day 29 February 2000,"},
      {"gorlin", "9 -32768\r\n0 9\r\n", 0, "294911 with 0 hits (wrapped)"},
      {"gorlin", "9 -32767\r\n0 1\r\n", 0, "passed 32 bits on the way"},
      {"gorlin", "9 1000\r\n0 9\r\n", 0,
       "The numerator adds the counts of 0 to 9 hits, the shaded bars: "
       "\xE2\x88\x92"
       "402653184."},
      {"gorlin", "9 0\r\n0 9\r\n", 0,
       "\xE2\x88\x92"
       "1 with 0 hits"},
      {"kintra", "3\r\n1 0 5\r\n2 1 5\r\n3 2 0\r\n", 0,
       "1 record has one. 1 owner owns heads"},
      {"kintra", "0\r\n", 0, "kintra read a count of 0, so no records"},
      {"kintra", "5\r\n1 0 5\r\n2 1 5\r\n3 2 0\r\n4 1 5\r\n5 4 0\r\n", 0,
       "\"5 0\": 2 heads of owner 5 with 0 under them."},
      {"kintra", "3\r\n1 0 0\r\n2 1 -5\r\n3 2 5\r\n", 201,
       "kintra.sis:3:5: error 201: " + meaning_201 + ": '-5'"},
      {"kavomi", "1 2 3 4 5 6\r\nq\r\n", 0,
       "The word \"q\" (byte 1) cannot be cut"},
      {"kavomi",
       "1 2 3 4 5 6\r\nox ox ox ox ox ox ox ox ox ox ox ox ox ox ox ox\r\n", 0,
       "and 12 more words."},
      {"kavomi", "1 2 3 4 5 6\r\nbeeeb\r\n", 0,
       "\"beeeb\" is cut bee (XYY 4), eb (YX 2) at the least and be (XY 1), "
       "eeb (YYX 6) at the most"},
      {"kavomi", "1 1 1 1 1 1\r\nfeeble ox!\r\n", 0,
       "\"feeble\" is cut fee (XYY 1), ble (XXY 1) at the least and fe (XY "
       "1), eb (YX 1), le (XY 1) at the most"},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.tool) + ": " + c.input;
    const Explained e = explain(c.tool, c.input);
    expect_as_the_program(e, name);
    EXPECT_EQ(e.said.status, c.status) << name;
    EXPECT_NE(e.said.text.find(c.words), std::string::npos) << name << "\n"
                                                            << e.said.text;
    if (c.status == 0) {
      EXPECT_EQ(e.said.text, line_of(e.file, "sentence")) << name;
    } else {
      EXPECT_EQ(e.folder + "/" + line_of(e.file, "located"), e.said.text)
          << name;
    }
  }
}

// A stop before the input is read has no place in it: the line names the
// input file alone.
TEST_F(Explain, StopsAtTheInputFileHaveNoPlace) {
  for (const auto& [tool, files] : tools()) {
    for (const auto& [setup, status] :
         {std::pair<std::string, int>{"<none>", 2}, {"<folder>", 5}}) {
      const Explained e = explain(tool, setup);
      const std::string name =
          std::string(tool).append(", input ").append(setup);
      expect_as_the_program(e, name);
      EXPECT_EQ(e.said.status, status) << name;
      const std::string meaning =
          status == 2 ? "the input file does not exist" : "access denied";
      const std::string located =
          files.input + ": error 00" + std::to_string(status) + ": " + meaning;
      EXPECT_EQ(e.said.text.substr(0, e.folder.size() + 1 + located.size()),
                e.folder + "/" + located)
          << name;
      EXPECT_EQ(line_of(e.file, "located"),
                e.said.text.substr(e.folder.size() + 1))
          << name;
      EXPECT_EQ(line_of(e.file, "fault"), "<none>") << name;
    }
  }
}

// A clean run gets the sentence the entry writes under the picture, and
// sisval explain's side leaves the folder as it was: on the example, the
// largest input and each kept input that runs clean.  sisval explain's side
// reads a clean run without a read log, so its words must not need one.
TEST_F(Explain, CleanRunsGetTheSentence) {
  for (const auto& [tool, files] : tools()) {
    std::vector<std::string> paths = {files.example, files.largest};
    const std::string& kept = files.kept;
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
      if (entry.path().extension() == ".sis")
        paths.push_back(entry.path().string());
    }
    int clean = 0;
    for (const std::string& path : paths) {
      const Explained e = explain(tool, file_bytes(path));
      const std::string name = std::string(tool).append(" on ").append(path);
      expect_as_the_program(e, name);
      if (e.program.status != 0 && path != files.example &&
          path != files.largest) {
        continue;  // a kept failure
      }
      clean++;
      EXPECT_EQ(e.said.status, 0) << name;
      EXPECT_EQ(e.said.text, line_of(e.file, "sentence")) << name;
      EXPECT_GT(e.said.text.size(), 40u) << name;
      EXPECT_EQ(
          folder_files(e.folder),
          (std::map<std::string, std::string>{{files.input, file_bytes(path)}}))
          << name;
    }
    EXPECT_GT(clean, 2) << tool << ": kept inputs that run clean";
  }
}

TEST_F(Explain, AFolderThatCannotBeEntered) {
  const std::string missing = scratch_.path() + "/missing";
  for (const auto& [tool, files] : tools()) {
    FolderExplainer explainer = find_explained_tool(tool.c_str())->new_worker();
    const FolderExplanation said = explainer(missing.c_str());
    EXPECT_EQ(said.status, status_not_entered) << tool;
    EXPECT_EQ(said.text, missing + ": " + said.failure) << tool;
    EXPECT_EQ(said.failure.rfind("cannot enter the folder: ", 0), 0u) << tool;
  }
  EXPECT_EQ(find_explained_tool("no_such_tool"), nullptr);
  EXPECT_EQ(input_path("jobs/a/", "brisel.sis"), "jobs/a/brisel.sis");
  EXPECT_EQ(input_path("jobs/a", "brisel.sis"), "jobs/a/brisel.sis");
  EXPECT_EQ(input_path("", "brisel.sis"), "brisel.sis");
}

// Inputs made from each tool's example and largest input by a few random
// bytes changed, dropped or put in, and cut short: sisval explain's side
// stops exactly where the tool's own job stops: 250 inputs a tool in the
// quick loop, and 1,500 others a tool in make check-slow.
void Explain::stops_where_the_job_stops(unsigned seed, int trials) {
  std::mt19937 random(seed);
  for (const auto& [tool, files] : tools()) {
    FolderJob job = find_tool(tool.c_str())->new_worker();
    JobScope scope;
    open_scope(scope);
    FolderExplainer explainer = find_explained_tool(tool.c_str())->new_worker();
    const std::string seeds[] = {file_bytes(files.example),
                                 file_bytes(files.largest)};
    const std::string dir = folder_with(tool, "");
    const std::string input = dir + "/" + files.input;
    std::map<int, int> statuses;
    for (int trial = 0; trial < trials; trial++) {
      const std::string bytes_in = mutated(seeds[trial % 2], random);
      write_bytes_to(input, bytes_in);
      JobResult ran{0, {}};
      (void)job(scope, dir.c_str(), ran);
      const FolderExplanation said = explainer(dir.c_str());
      statuses[ran.status]++;
      ASSERT_EQ(said.status, ran.status) << tool << ": " << bytes_in;
      ASSERT_EQ(said.failure, ran.failure) << tool << ": " << bytes_in;
      if (ran.status != 0) {
        EXPECT_EQ(said.text.rfind(dir + "/" + files.input + ":", 0), 0u)
            << tool << ": " << said.text;
      }
    }
    // The inputs reach the stops as well as clean runs.
    EXPECT_GE(statuses.size(), 2u) << tool;
  }
}

TEST_F(Explain, StopsWhereTheJobStops) { stops_where_the_job_stops(29, 250); }

TEST_F(Explain, StopsWhereTheJobStopsOverManyInputs) {
  stops_where_the_job_stops(31, 1500);
}

// The line and column of the place after bytes[0..offset), as the read
// log counts them: a CR ends a line, with an LF right behind it.
std::pair<int64_t, int64_t> place_after(const std::string& bytes,
                                        size_t offset) {
  int64_t line = 1;
  size_t first = 0;
  for (size_t i = 0; i < offset; i++) {
    if (bytes[i] != '\r') continue;
    if (i + 1 < offset && bytes[i + 1] == '\n') i++;
    line++;
    first = i + 1;
  }
  return {line, static_cast<int64_t>(offset - first) + 1};
}

// Workers on threads of their own, as sisval explain's pool would run them,
// each explain their folders as one worker alone does: each keeps the read
// log of its thread's run.
TEST_F(Explain, WorkersOnThreadsKeepTheirOwn) {
  struct Folder {
    std::string tool;
    std::string dir;
    std::string text;  // as one worker alone gives it
  };
  std::vector<Folder> folders;
  for (const auto& [tool, files] : tools()) {
    for (const std::string& input :
         {file_bytes(files.largest), file_bytes(files.example),
          file_bytes(files.largest).substr(0, 300) + "x"}) {
      const std::string dir = folder_with(tool, input);
      FolderExplainer alone = find_explained_tool(tool.c_str())->new_worker();
      folders.push_back({tool, dir, alone(dir.c_str()).text});
    }
  }
  constexpr int threads = 6;
  std::vector<int> differing(threads, 0);
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (size_t t = 0; t < threads; t++) {
    workers.emplace_back([&folders, &differing, t] {
      std::map<std::string, FolderExplainer> mine;
      for (int round = 0; round < 20; round++) {
        for (size_t k = 0; k < folders.size(); k++) {
          const Folder& f =
              folders[(k + static_cast<size_t>(t)) % folders.size()];
          if (!mine.count(f.tool)) {
            mine[f.tool] = find_explained_tool(f.tool.c_str())->new_worker();
          }
          if (mine[f.tool](f.dir.c_str()).text != f.text) differing[t]++;
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(differing, std::vector<int>(threads, 0));
}

// A read of the input that fails, made so by strace, stops the entry where
// it stops the program, at the first byte that read was to give.
TEST_F(Explain, AReadThatFails) {
  if (run_in("", {"strace", "-V"}).status != 0) GTEST_SKIP() << "no strace";
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  for (const auto& [tool, files] : tools()) {
    // The second block's read fails: the place is byte 128 of the input.
    // An input of one block has blanks put in before its last line end.
    std::string input = file_bytes(files.largest);
    if (input.size() <= 128) {
      input = file_bytes(files.example);
      input.insert(input.size() - 2, std::string(200, ' '));
    }
    const auto [line, column] = place_after(input, 128);
    const std::vector<std::string> strace = {
        "strace", "-f",        "-o", "/dev/null",
        "-P",     files.input, "-e", "inject=read:error=EIO:when=2"};
    std::vector<std::string> program = strace, entry = strace;
    program.push_back(files.program);
    entry.push_back(files.entry);
    const ProgramRun ran = run_in(folder_with(tool, input), program);
    const std::string dir = folder_with(tool, input);
    const ProgramRun explained = run_in(dir, entry);
    EXPECT_EQ(ran.status, 5) << tool;
    EXPECT_EQ(explained.status, ran.status) << tool;
    EXPECT_EQ(explained.output, ran.output) << tool;
    const std::string file = file_bytes(dir + "/" + files.explanation);
    EXPECT_EQ(line_of(file, "fault"), "5 128 " + std::to_string(line) + " " +
                                          std::to_string(column) + " 0")
        << tool;
  }
}

// An explanation file whose first write fails: after an input that stops
// the entry, the entry ends as the program does, the first failure being
// the run's; after a clean input, it ends by the failed write (101), as a
// program whose output cannot be written, and the file written again says
// so, with no place in the input.
TEST_F(Explain, AFileThatCannotBeWritten) {
  if (run_in("", {"strace", "-V"}).status != 0) GTEST_SKIP() << "no strace";
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  for (const auto& [tool, files] : tools()) {
    // No number, and a set cut short: a stop for every tool.
    for (const std::string& input :
         {std::string("{a,b"), file_bytes(files.example)}) {
      const ProgramRun ran = run_in(folder_with(tool, input), {files.program});
      const std::string dir = folder_with(tool, input);
      const std::string file = dir + "/" + files.explanation;
      write_bytes_to(file, "");
      // Only the first write fails: the file written again for the stop
      // says where it stopped.
      const ProgramRun explained =
          run_in(dir, {"strace", "-f", "-o", "/dev/null", "-P", file, "-e",
                       "inject=write:error=ENOSPC:when=1", files.entry});
      if (ran.status != 0) {
        EXPECT_EQ(explained.status, ran.status) << tool;
        EXPECT_EQ(explained.output, ran.output) << tool;
      } else {
        EXPECT_EQ(input, file_bytes(files.example)) << tool;
        EXPECT_EQ(explained.status, 101) << tool;
        EXPECT_EQ(explained.output.rfind("Runtime error 101 at ", 0), 0u)
            << explained.output;
        EXPECT_EQ(line_of(file_bytes(file), "located"),
                  files.input + ": error 101: " + status_meaning(101))
            << tool;
      }
    }
  }
}

// The entries' files for the inputs kept in each tool's explained/ folder
// (EXPLAINED), byte for byte.
TEST_F(Explain, FilesAsKept) {
  const bool update = getenv("SISVAL_UPDATE_GOLDEN") != nullptr;
  int kept = 0;
  for (const auto& [tool, files] : tools()) {
    const std::string& folder = files.kept;
    DIR* d = opendir(folder.c_str());
    ASSERT_NE(d, nullptr) << "no " << folder;
    std::vector<std::string> inputs;
    while (const dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".sis") {
        inputs.push_back(name.substr(0, name.size() - 4));
      }
    }
    closedir(d);
    EXPECT_GE(inputs.size(), 3u) << folder;
    for (const std::string& name : inputs) {
      const std::string input = file_bytes(path_in(folder, name + ".sis"));
      const std::string dir = folder_with(tool, input);
      const ProgramRun program =
          run_in(folder_with(tool, input), {files.program});
      const ProgramRun entry = run_in(dir, {files.entry});
      EXPECT_EQ(entry.status, program.status) << tool << "/" << name;
      EXPECT_EQ(entry.output, program.output) << tool << "/" << name;
      const std::string made = file_bytes(dir + "/" + files.explanation);
      const std::string golden = path_in(folder, name + ".explain");
      if (update) write_bytes_to(golden, made);
      EXPECT_EQ(made, file_bytes(golden)) << tool << "/" << name;
      kept++;
    }
  }
  EXPECT_GT(kept, 0);
}

// The explain entries built for another host, as tests/host_check gives
// them: SISVAL_HOST_TOOLS names the host's tool list, beside which its
// explain.tsv stands, and SISVAL_HOST_LAUNCHER the command that runs its
// programs.
struct HostEntries {
  std::map<std::string, std::string> entries;  // by tool
  std::vector<std::string> launcher;
};

HostEntries host_entries() {
  HostEntries host;
  const char* list = getenv("SISVAL_HOST_TOOLS");
  if (list == nullptr || *list == '\0') return host;
  const std::string entries =
      (std::filesystem::path(list).parent_path() / "explain.tsv").string();
  for (const auto& f : tsv(entries)) {
    if (f.size() >= 2) host.entries[f[0]] = f[1];
  }
  const char* launcher = getenv("SISVAL_HOST_LAUNCHER");
  std::istringstream words(launcher != nullptr ? launcher : "");
  for (std::string word; words >> word;) host.launcher.push_back(word);
  return host;
}

// The inputs of `tool` that the host's entries run: its planted faults,
// its kept inputs, its example and largest input, and inputs made from
// those two by a few bytes changed.
std::vector<std::string> host_inputs(const std::string& tool) {
  const ToolFiles& files = tools().at(tool);
  std::vector<std::string> inputs;
  for (const ToolRows& rows : tool_rows()) {
    if (rows.tool != tool) continue;
    for (const PlantedFault& c : rows.planted) inputs.push_back(c.input);
  }
  const std::string& folder = files.kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".sis")
      inputs.push_back(file_bytes(entry.path().string()));
  }
  const std::string seeds[] = {file_bytes(files.example),
                               file_bytes(files.largest)};
  inputs.insert(inputs.end(), std::begin(seeds), std::end(seeds));
  std::mt19937 random(31);
  for (int k = 0; k < 10; k++) inputs.push_back(mutated(seeds[k % 2], random));
  return inputs;
}

class ExplainOnHost : public Explain {};

// Each host's explain entries write the native entry's file byte for byte,
// the located line and the sentence among its lines, and end as it does:
// make check HOST=wasi holds the page's WebAssembly entries, run under
// Node by scripts/wasi-run, to the native ones.  Natively there is no
// host to compare, and through a host's runner (SISVAL_RUNNER) the entries
// are not run.
TEST_F(ExplainOnHost, EntriesWriteTheNativeFiles) {
  const HostEntries host = host_entries();
  if (host.entries.empty()) GTEST_SKIP() << "no host's explain entries";
  if (getenv("SISVAL_RUNNER") != nullptr) GTEST_SKIP() << "a runner's pass";
  for (const auto& [tool, files] : tools()) {
    ASSERT_TRUE(host.entries.count(tool)) << tool << " has no host entry";
    std::vector<std::string> hosted = host.launcher;
    hosted.push_back(host.entries.at(tool));
    int same = 0;
    const std::vector<std::string> inputs = host_inputs(tool);
    for (const std::string& input : inputs) {
      const std::string native_dir = folder_with(tool, input);
      const ProgramRun native = run_in(native_dir, {files.entry});
      std::string dir;
      ProgramRun ran;
      // A run that the launcher failed (status 1, which no tool gives,
      // with nothing on standard output) is made again.
      for (int attempt = 0; attempt < 5; attempt++) {
        dir = folder_with(tool, input);
        ran = run_in(dir, hosted);
        if (ran.status != 1 || !ran.output.empty()) break;
      }
      const std::string made = file_bytes(dir + "/" + files.explanation);
      const std::string wanted =
          file_bytes(native_dir + "/" + files.explanation);
      EXPECT_EQ(ran.status, native.status) << tool << ": " << input;
      EXPECT_EQ(ran.output, native.output) << tool << ": " << input;
      EXPECT_EQ(made, wanted) << tool << ": " << input;
      same += made == wanted ? 1 : 0;
    }
    std::cout << tool << ": " << same << " of " << inputs.size()
              << " explanations written alike\n";
  }
}

}  // namespace
