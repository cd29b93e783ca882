// The folders the tests work in.  Each is new, lies under the build's
// tests/scratch (not in a /tmp or /dev/shm that other jobs share and may
// fill), and goes, with everything in it, when its ScratchFolder goes out
// of scope: at the end of the test and on every way out before it, a
// failed ASSERT's early return included.

#ifndef TESTS_SCRATCH_FOLDER_H_
#define TESTS_SCRATCH_FOLDER_H_

#include <string>

class ScratchFolder {
 public:
  // A new folder named after `purpose` and a random suffix.  path() is ""
  // when it cannot be made.
  explicit ScratchFolder(const std::string& purpose);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Removes `path` and all it holds, opening up each directory below it that
// a test made unenterable or unwritable first, so that a run as a user
// other than root can remove it too.
void remove_folder(const std::string& path);

#endif  // TESTS_SCRATCH_FOLDER_H_
