/*
 * Makes a uniquely named folder for a test and later deletes it, contents first.
 */
#include "tests/scratch_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

ScratchFolder::ScratchFolder(const std::string& purpose) {
  std::error_code error;
  std::filesystem::create_directories(SISVAL_SCRATCH, error);
  std::string name = std::string(SISVAL_SCRATCH) + "/" + purpose + "_XXXXXX";
  // mkdtemp fills in the X's within name itself; on failure path_ stays empty and the destructor
  // removes nothing.
  if (mkdtemp(name.data()) != nullptr) path_ = name;
}

ScratchFolder::~ScratchFolder() {
  if (!path_.empty()) remove_folder(path_);
}

void remove_folder(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // A link is not followed: what it names is not the test's to open up.
  if (!fs::is_directory(fs::symlink_status(path, error))) {
    fs::remove(path, error);
    return;
  }
  // Listing and emptying a directory need these permissions, so this precedes the iterator.
  chmod(path.c_str(), 0700);
  for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
    remove_folder(entry.path());
  }
  fs::remove(path, error);
}
