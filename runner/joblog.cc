/*
 * Gathers job lines from several threads under one mutex and writes them in blocks, and turns such
 * a log back into a map from folder to success. On the way back, read_joblog cuts the bytes at
 * each LF, read_joblog_line checks the fields, and unescape_folder restores the name. A later line
 * for the same folder replaces the earlier one.
 */
#include "runner/joblog.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr size_t joblog_block = 1 << 16;  // bytes gathered before a write

}  // namespace

int write_all(int fd, std::string_view text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written,
                            static_cast<unsigned>(text.size() - written));
    if (n < 0 && errno == EINTR) continue;
    // A write that takes 0 bytes sets no errno and would loop forever, so it counts as EIO.
    if (n <= 0) return n < 0 ? errno : EIO;
    written += static_cast<size_t>(n);
  }
  return 0;
}

void JoblogWriter::add(const std::string& line) {
  const std::lock_guard<std::mutex> hold(lock_);
  waiting_ += line;
  // Checked after the whole line is in, so a block may run over: 65530 bytes waiting and a line of
  // 100 go out as 65630.
  if (waiting_.size() >= joblog_block) write_waiting();
}

void JoblogWriter::flush() {
  const std::lock_guard<std::mutex> hold(lock_);
  write_waiting();
}

void JoblogWriter::write_waiting() {
  if (error_.load() == 0 && !waiting_.empty()) {
    error_.store(write_all(fd_, waiting_));
  }
  // Emptied after a failure too, or the lines of later jobs would pile up in memory.
  waiting_.clear();
}

bool LoggedFolders::find(const std::string& folder, bool& good) const {
  const auto found = folders_.find(folder);
  if (found == folders_.end()) return false;
  good = found->second;
  return true;
}

bool unescape_folder(std::string_view escaped, std::string& folder) {
  folder.clear();
  folder.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); i++) {
    if (escaped[i] != '\\') {
      folder += escaped[i];
      continue;
    }
    // Steps onto the letter after the backslash; the loop's own i++ then passes it.
    if (++i == escaped.size()) return false;
    switch (escaped[i]) {
      case '\\': folder += '\\'; break;
      case 't': folder += '\t'; break;
      case 'n': folder += '\n'; break;
      case 'r': folder += '\r'; break;
      case '0': folder += '\0'; break;
      default: return false;
    }
  }
  return true;
}

bool read_joblog_line(std::string_view line, std::string& folder, bool& good) {
  // FOLDER TAB STATUS TAB FAILURE TAB SECONDS: no field but the last two
  // holds a TAB, and the failure line holds none either.
  size_t tabs[3];
  size_t from = 0;
  for (size_t& tab : tabs) {
    tab = line.find('\t', from);
    if (tab == std::string_view::npos) return false;
    from = tab + 1;
  }
  if (line.find('\t', from) != std::string_view::npos) return false;
  const std::string_view status =
      line.substr(tabs[0] + 1, tabs[1] - tabs[0] - 1);
  if (status.empty() || status.size() > 3) return false;
  for (const char c : status) {
    if (c < '0' || c > '9') return false;
  }
  // Compared as text: "00" passes the digit check but is not good.
  good = status == "0";
  return unescape_folder(line.substr(0, tabs[0]), folder);
}

int64_t read_joblog(int fd, LoggedFolders& logged, std::string& why) {
  why.clear();
  std::string line;  // the line being read
  std::string folder;
  int64_t whole = 0;  // bytes of the whole lines read
  uint64_t number = 0;
  char block[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return whole;
    const char* p = block;
    const char* const end = block + n;
    while (p < end) {
      const auto* lf = static_cast<const char*>(
          memchr(p, '\n', static_cast<size_t>(end - p)));
      // A line split between two blocks stays in `line` until its LF comes.
      line.append(p, lf != nullptr ? lf : end);
      if (lf == nullptr) break;
      p = lf + 1;
      number++;
      bool good = false;
      if (!read_joblog_line(line, folder, good)) {
        why = "line " + std::to_string(number) + " is no joblog line";
        return -1;
      }
      logged.add(folder, good);
      // The 1 is the LF: "a", TAB, "0", TAB, TAB, "1" is 6 bytes and adds 7.
      whole += static_cast<int64_t>(line.size()) + 1;
      line.clear();
    }
  }
}
