#include "runner/options.h"

#include <string.h>

const char run_usage[] =
    "usage: sisval run [-0] [-j N] [--joblog FILE [--resume | "
    "--resume-failed]]\n"
    "                  [--timeout SECONDS] TOOL [DIR...]\n";

const char explain_usage[] =
    "usage: sisval explain [-0] [-j N] [--escaped] TOOL [DIR...]\n";

namespace {

// The value of an option that takes one: "-jN" or "--joblog=FILE" carry it
// in the same word, "-j N" and "--joblog FILE" in the next.  Returns
// nullptr when `word` is not the option `name` or the value is missing;
// `missing` tells the two apart.
const char* option_value(const char* name, int count, char* const* words,
                         int& i, bool& missing) {
  const char* word = words[i];
  const size_t length = strlen(name);
  if (strncmp(word, name, length) != 0) return nullptr;
  const char* rest = word + length;
  // A long option's value follows "=", a short one's follows at once.
  if (name[1] == '-' && *rest == '=') return rest + 1;
  if (name[1] != '-' && *rest != '\0') return rest;
  if (*rest != '\0') return nullptr;  // another option: --joblogs
  if (i + 1 == count) {
    missing = true;
    return nullptr;
  }
  return words[++i];
}

Parsed bad_usage(std::string& why, const std::string& text) {
  why = text;
  return Parsed::bad_usage;
}

Parsed bad_jobs(std::string& why, const char* value) {
  return bad_usage(why, "-j takes a number of jobs from 1 to " +
                            std::to_string(max_jobs) + ", not '" +
                            (value != nullptr ? value : "") + "'");
}

// Whether words[i] ends the options: "--", which is stepped over, or a
// word that is no option, the tool.
bool options_end(char* const* words, int& i) {
  if (strcmp(words[i], "--") == 0) {
    i++;
    return true;
  }
  return words[i][0] != '-' || words[i][1] == '\0';
}

// The options of the list that run and explain share, at words[i]: -0,
// -h or --help, and -j N.  Returns false when words[i] is none of them;
// else true, `parsed` run when it was taken into `input_end` or `jobs`,
// help, or bad_usage with `why`.
bool shared_option(int count, char* const* words, int& i, char& input_end,
                   int& jobs, Parsed& parsed, std::string& why) {
  const char* word = words[i];
  bool missing = false;
  const char* value = nullptr;
  parsed = Parsed::run;
  if (strcmp(word, "-0") == 0) {
    input_end = '\0';
  } else if (strcmp(word, "-h") == 0 || strcmp(word, "--help") == 0) {
    parsed = Parsed::help;
  } else if ((value = option_value("-j", count, words, i, missing)) ||
             missing) {
    jobs = value != nullptr ? parse_jobs(value) : 0;
    if (jobs == 0) parsed = bad_jobs(why, value);
  } else {
    return false;
  }
  return true;
}

// The tool that follows the options, at words[i], `known` whether it is
// one: bad usage when none is named or it is unknown.
Parsed check_tool(int count, char* const* words, int i, bool known,
                  std::string& why) {
  if (i == count) {
    return bad_usage(why, "no tool named; the tools are " + tool_names());
  }
  if (!known) {
    return bad_usage(why, std::string("no tool named '") + words[i] +
                              "'; the tools are " + tool_names());
  }
  return Parsed::run;
}

}  // namespace

std::string tool_names() {
  std::string names;
  for (int i = 0; i < runner_tool_count; i++) {
    names += i == 0 ? "" : i + 1 == runner_tool_count ? " and " : ", ";
    names += runner_tools[i].name;
  }
  return names;
}

int parse_jobs(const char* text) {
  int n = 0;
  if (*text == '\0') return 0;
  for (; *text != '\0'; text++) {
    if (*text < '0' || *text > '9') return 0;
    n = n * 10 + (*text - '0');
    if (n > max_jobs) return 0;
  }
  return n;
}

int64_t parse_timeout(const char* text) {
  int64_t ms = 0;
  int digits = 0;
  for (; *text >= '0' && *text <= '9'; text++) {
    ms = ms * 10 + (*text - '0');
    if (ms > max_timeout_ms / 1000) return 0;
    digits++;
  }
  int decimals = 0;
  if (*text == '.') {
    for (text++; *text >= '0' && *text <= '9' && decimals < 3; text++) {
      ms = ms * 10 + (*text - '0');
      decimals++;
      digits++;
    }
  }
  if (*text != '\0' || digits == 0) return 0;
  for (; decimals < 3; decimals++) ms *= 10;
  return ms;
}

Parsed parse_run_options(int count, char* const* words, RunOptions& options,
                         std::string& why) {
  options = RunOptions{nullptr, 0, nullptr, 0, '\n', nullptr, Resume::none, 0};
  bool resume_all = false;
  bool resume_failed = false;
  int i = 0;
  for (; i < count && !options_end(words, i); i++) {
    const char* word = words[i];
    bool missing = false;
    const char* value = nullptr;
    Parsed parsed = Parsed::run;
    if (shared_option(count, words, i, options.input_end, options.jobs, parsed,
                      why)) {
      if (parsed != Parsed::run) return parsed;
    } else if (strcmp(word, "--resume") == 0) {
      resume_all = true;
      options.resume = Resume::all;
    } else if (strcmp(word, "--resume-failed") == 0) {
      resume_failed = true;
      options.resume = Resume::failed;
    } else if ((value = option_value("--joblog", count, words, i, missing)) ||
               missing) {
      if (value == nullptr || *value == '\0') {
        return bad_usage(why, "--joblog takes a file name");
      }
      options.joblog = value;
    } else if ((value = option_value("--timeout", count, words, i, missing)) ||
               missing) {
      options.timeout_ms = value != nullptr ? parse_timeout(value) : 0;
      if (options.timeout_ms == 0) {
        return bad_usage(why,
                         "--timeout takes a number of seconds over 0, as 2 "
                         "or 0.5, not '" +
                             std::string(value != nullptr ? value : "") + "'");
      }
    } else {
      return bad_usage(why, std::string("unknown option ") + word);
    }
  }
  if (resume_all && resume_failed) {
    return bad_usage(why, "--resume and --resume-failed exclude each other");
  }
  if (options.resume != Resume::none && options.joblog == nullptr) {
    return bad_usage(why, "--resume and --resume-failed need --joblog FILE");
  }
  options.tool = i < count ? find_tool(words[i]) : nullptr;
  const Parsed tool = check_tool(count, words, i, options.tool != nullptr, why);
  if (tool != Parsed::run) return tool;
  options.folders = words + i + 1;
  options.folder_count = count - i - 1;
  return Parsed::run;
}

Parsed parse_explain_options(int count, char* const* words,
                             ExplainOptions& options,
                             bool (*has_tool)(const char* name),
                             std::string& why) {
  options = ExplainOptions{nullptr, 0, nullptr, 0, '\n', false};
  int i = 0;
  for (; i < count && !options_end(words, i); i++) {
    Parsed parsed = Parsed::run;
    if (shared_option(count, words, i, options.input_end, options.jobs, parsed,
                      why)) {
      if (parsed != Parsed::run) return parsed;
    } else if (strcmp(words[i], "--escaped") == 0) {
      options.escaped = true;
    } else {
      return bad_usage(why, std::string("unknown option ") + words[i]);
    }
  }
  const Parsed tool =
      check_tool(count, words, i, i < count && has_tool(words[i]), why);
  if (tool != Parsed::run) return tool;
  options.tool = words[i];
  options.folders = words + i + 1;
  options.folder_count = count - i - 1;
  return Parsed::run;
}
