// The fuzzing target of the runner's reading of its command line, its list
// of folders and its joblog: AFL++'s persistent loop, as fuzz/job_loop.cc
// does for the tools.
//   sisval_fuzz_list FOLDER
// A case is the words after "run", each ending in a NUL byte, then an
// empty word, then the bytes of standard input.  The words are read as
// `sisval run` reads them; the input, written to FOLDER/list, is read as a
// list of names ending in LF and again ending in NUL, and as a joblog.
// Each name read must survive the joblog's round trip: escaped, written as
// a line and read back, it is the same name, and the joblog of them all
// holds each.  A broken rule aborts, which AFL++ takes for a crash.

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/afl_loop.h"
#include "runner/folders.h"
#include "runner/joblog.h"
#include "runner/options.h"
#include "runner/report.h"

__AFL_FUZZ_INIT();

namespace {

constexpr int cases_per_process = 10000;  // then AFL++ starts a fresh one

void must(bool rule, const char* what) {
  if (!rule) {
    fprintf(stderr, "sisval_fuzz_list: %s\n", what);
    abort();
  }
}

// The words of a case, and where its input starts.
size_t split_words(const unsigned char* bytes, size_t length,
                   std::vector<std::string>& words) {
  words.clear();
  size_t at = 0;
  while (at < length) {
    const auto* end = static_cast<const unsigned char*>(
        memchr(bytes + at, '\0', length - at));
    if (end == nullptr) {  // no input: the rest is one word
      words.emplace_back(reinterpret_cast<const char*>(bytes + at),
                         length - at);
      return length;
    }
    const auto size = static_cast<size_t>(end - (bytes + at));
    if (size == 0) return at + 1;
    words.emplace_back(reinterpret_cast<const char*>(bytes + at), size);
    at += size + 1;
  }
  return at;
}

void check_options(std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& word : words) argv.push_back(word.data());
  RunOptions options;
  std::string why;
  const Parsed parsed = parse_run_options(static_cast<int>(argv.size()),
                                          argv.data(), options, why);
  if (parsed == Parsed::bad_usage) must(!why.empty(), "no reason given");
  if (parsed != Parsed::run) return;
  must(options.tool != nullptr, "no tool");
  must(options.jobs >= 0 && options.jobs <= max_jobs, "jobs out of range");
  must(options.timeout_ms >= 0 && options.timeout_ms <= max_timeout_ms,
       "timeout out of range");
  must(options.folder_count >= 0 &&
           options.folders + options.folder_count == argv.data() + argv.size(),
       "the folders are not the last words");
  must(options.resume == Resume::none || options.joblog != nullptr,
       "resume without a joblog");
}

// Reads the list in `path` ending in `end`; every name must round-trip
// through a joblog line, and the joblog of them all through read_joblog.
void check_list(const std::string& path, char end, const std::string& log) {
  const int fd = open(path.c_str(), O_RDONLY);
  must(fd >= 0, "cannot open the list");
  FolderList list(nullptr, 0, fd, end);
  std::vector<std::string> names;
  std::string joblog;
  const JobResult result{1, "a failure"};
  for (std::string name; list.next(name);) {
    must(name.size() <= max_folder_name + 1, "a name past the longest kept");
    must(name.find(end) == std::string::npos, "a name holds its end");
    const std::string line = joblog_line(name, result, 0.5);
    must(line.find_first_of(std::string("\r\0", 2)) == std::string::npos &&
             line.find('\n') == line.size() - 1,
         "a joblog line is not one line of text");
    std::string folder;
    bool good = true;
    must(read_joblog_line(std::string_view(line).substr(0, line.size() - 1),
                          folder, good),
         "a joblog line is not read back");
    must(folder == name && !good, "a joblog line reads back otherwise");
    names.push_back(name);
    joblog += line;
  }
  must(list.error() == 0, "the list could not be read");
  close(fd);
  const int out = open(log.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  must(out >= 0 && write_all(out, joblog) == 0, "cannot write the joblog");
  lseek(out, 0, SEEK_SET);
  LoggedFolders logged;
  std::string why;
  must(read_joblog(out, logged, why) == static_cast<int64_t>(joblog.size()),
       "the joblog is not read whole");
  for (const std::string& name : names) {
    bool good = true;
    must(logged.find(name, good) && !good, "a folder is not in its joblog");
  }
  close(out);
}

// Any bytes read as a joblog: its whole lines end where an LF ends one.
void check_joblog(const std::string& path, const std::string& input) {
  const int fd = open(path.c_str(), O_RDONLY);
  must(fd >= 0, "cannot open the list");
  LoggedFolders logged;
  std::string why;
  const int64_t whole = read_joblog(fd, logged, why);
  close(fd);
  if (whole < 0) {
    must(!why.empty(), "no reason given for a bad joblog");
    return;
  }
  const auto n = static_cast<size_t>(whole);
  must(n <= input.size() && (n == 0 || input[n - 1] == '\n') &&
           input.find('\n', n) == std::string::npos,
       "the joblog's whole lines end elsewhere");
}

bool write_case(const std::string& path, const unsigned char* bytes,
                size_t length) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool whole =
      write_all(fd, std::string_view(reinterpret_cast<const char*>(bytes),
                                     length)) == 0;
  return close(fd) == 0 && whole;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: sisval_fuzz_list FOLDER\n");
    return 2;
  }
  const std::string list = std::string(argv[1]) + "/list";
  const std::string log = std::string(argv[1]) + "/joblog";
  std::vector<std::string> words;

  __AFL_INIT();
  const unsigned char* const bytes = __AFL_FUZZ_TESTCASE_BUF;
  while (__AFL_LOOP(cases_per_process)) {
    const auto length = static_cast<size_t>(__AFL_FUZZ_TESTCASE_LEN);
    const size_t input = split_words(bytes, length, words);
    check_options(words);
    if (!write_case(list, bytes + input, length - input)) {
      perror(list.c_str());
      return 1;
    }
    check_list(list, '\n', log);
    check_list(list, '\0', log);
    check_joblog(list, std::string(reinterpret_cast<const char*>(bytes) + input,
                                   length - input));
  }
  return 0;
}
