/*
 * Checks the failure line as text, the exit status of a failing run, and the mapping from errno to
 * failure codes; EXPECT_EXIT runs the failing call in a child process, because run_error does not
 * return.
 */
#include "taskio/run_error.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string error_line(int code, unsigned location) {
  char line[40];
  const int n = format_error_line(line, code, location);
  return std::string(line, static_cast<size_t>(n));
}

TEST(RunError, LineForm) {
  EXPECT_EQ(error_line(2, 0x89), "Runtime error 002 at 0000:0089.\r\n");
  EXPECT_EQ(error_line(106, 0x2a), "Runtime error 106 at 0000:002A.\r\n");
  EXPECT_EQ(error_line(201, 0xBEEF), "Runtime error 201 at 0000:BEEF.\r\n");
}

TEST(RunError, ExitStatusIsTheCode) {
  EXPECT_EXIT(run_error(201), testing::ExitedWithCode(201), "");
  EXPECT_EXIT(run_error(error_file_not_found), testing::ExitedWithCode(2), "");
}

// The last four rows have no code of their own, so on a POSIX host os_error_code passes them
// through unchanged.
TEST(RunError, OsErrorCodes) {
  static const struct {
    int err;
    int code;
  } cases[] = {
      {ENOENT, 2},    {ENOTDIR, 3},     {EMFILE, 4}, {ENFILE, 4},
      {EACCES, 5},    {EPERM, 5},       {EROFS, 5},  {EISDIR, 5},
      {ENOSPC, 101},  {EDQUOT, 101},    {EIO, EIO},  {EBADF, EBADF},
      {EFBIG, EFBIG}, {EINVAL, EINVAL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(os_error_code(c.err), c.code) << "errno " << c.err;
  }
}

}  // namespace
