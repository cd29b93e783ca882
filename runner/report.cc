/*
 * Turns job results into text and returns it as strings, leaving the writing to the caller: one
 * tab-separated joblog line per job, and a closing summary that counts the jobs by status. The
 * summary words each status through a generated-style lookup table, falling back to the operating
 * system's error text. Nothing is kept between calls.
 */
#include "runner/report.h"

#include <stdio.h>
#include <string.h>

#include "runner/status_meanings.h"

// The backslash is doubled so that reading back is unambiguous: a real TAB becomes \t, while a
// backslash followed by the letter t becomes \\t.
std::string escape_folder(std::string_view folder) {
  std::string escaped;
  escaped.reserve(folder.size());
  for (const char c : folder) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\0': escaped += "\\0"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string joblog_line(std::string_view folder, const JobResult& result,
                        double seconds) {
  char numbers[64];
  snprintf(numbers, sizeof numbers, "%.6f\n", seconds);
  std::string line = escape_folder(folder);
  line += '\t';
  line += std::to_string(result.status);
  line += '\t';
  line += result.failure;
  line += '\t';
  line += numbers;
  return line;
}

// The short meaning, the same on every host: the full one, which says how
// links behave on each system, is the README's and the manual's.
std::string status_meaning(int status) {
  if (status == status_not_entered) return "the folder could not be entered";
  const std::string code = std::to_string(status);
  const char* other = "";
  for (const StatusMeaning& s : status_meanings) {
    if (code == s.status) return s.meaning;
    // Remembered, not returned, because the exact status may still follow in a later row.
    if (strcmp(s.status, "other") == 0) other = s.meaning;
  }
  // An operating system's error number: its own words for it too.
  return std::string(other) + " (" + strerror(status) + ")";
}

std::string summary_text(const char* tool, const StatusCounts& counts) {
  uint64_t jobs = 0;
  for (const uint64_t n : counts.counts) jobs += n;
  std::string text = std::string(tool) + ": " + std::to_string(jobs) +
                     (jobs == 1 ? " job\n" : " jobs\n");
  for (int status = 0; status < 256; status++) {
    const uint64_t n = counts.counts[status];
    if (n == 0) continue;
    char count[32];
    // Right-aligned to eight places, so the status column lines up until a count needs nine
    // digits.
    snprintf(count, sizeof count, "%8llu", static_cast<unsigned long long>(n));
    text += count;
    text += "  status " + std::to_string(status) + ": " +
            status_meaning(status) + "\n";
  }
  return text;
}
