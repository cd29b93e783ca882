// The folders of a run, read from standard input as they come: one a line,
// each line ending in LF, or with -0 each name ending in a NUL byte, as
// `find -print0` writes them.  A last name without its end counts too.
// Only one block of input and the name being read are held at a time, so a
// list of any length takes the same memory.

#ifndef RUNNER_FOLDERS_H_
#define RUNNER_FOLDERS_H_

#include <string>

// The longest name kept: longer ones are cut here, and no folder has such a
// name, so the job says the name is too long.
constexpr size_t max_folder_name = 65536;

struct FolderReader {
  int fd;
  char end;  // '\n' or '\0'
  // A page: a list of any length then touches as much memory as a short one
  // does, and reading it costs one call per some 500 names.
  char block[4096];
  int count = 0;     // bytes in block
  int position = 0;  // next unread byte of block
  bool at_end = false;
  std::string partial;   // the name being read, kept over an interruption
  bool started = false;  // partial holds a name, if only an empty one
};

enum class FolderRead { name, end, interrupted, failed };

// Reads the next name into `name`.  Returns FolderRead::name with a name,
// end when no names remain, interrupted when a signal came while it waited
// (errno EINTR; the next call goes on with the same name), and failed with
// errno set when the input cannot be read.
FolderRead read_folder(FolderReader& reader, std::string& name);

#endif  // RUNNER_FOLDERS_H_
