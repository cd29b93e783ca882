/*
 * Each test writes through a TaskOutput and reads the file back through a separate descriptor, so
 * it sees only bytes that have left the 128-byte buffer. That lets a test check the contents while
 * the output is still open as well as after close_output. The failure cases run in child processes
 * and are judged by exit status.
 */
#include "taskio/task_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// The process id keeps runs that share a temporary directory out of each other's files.
std::string temp_path(const char* what) {
  return testing::TempDir() + "task_output_" + what + "_" +
         std::to_string(getpid());
}

std::string file_bytes(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  // A marker rather than empty text, so a file that was never created cannot pass for an empty
  // one.
  if (fd < 0) return "<missing>";
  char block[512];
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0) {
    bytes.append(block, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

TEST(TaskOutput, WriteInt) {
  static const struct {
    Longint value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-5, "-5"},
      {65535, "65535"},
      {2147483647, "2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  const std::string path = temp_path("int");
  // At most 11 bytes go into an empty buffer, so these cases all take write_int's direct path.
  for (const auto& c : cases) {
    TaskOutput out{};
    open_output(out, path.c_str());
    write_int(out, c.value);
    close_output(out);
    EXPECT_EQ(file_bytes(path), c.text) << c.value;
  }
  unlink(path.c_str());
}

TEST(TaskOutput, CharsStringsAndLineEnds) {
  const std::string path = temp_path("line");
  ShortString<8> word{};
  append_char(word, 'o');
  append_char(word, 'k');
  const ShortString<8> empty{};
  TaskOutput out{};
  open_output(out, path.c_str());
  write_char(out, '{');
  write_str(out, word);
  write_str(out, empty);
  write_char(out, '}');
  end_line(out);
  close_output(out);
  EXPECT_EQ(file_bytes(path), "{ok}\r\n");
  unlink(path.c_str());
}

// Bytes go out in whole blocks of 128 as they fill; the rest at close.
TEST(TaskOutput, BlockBoundary) {
  const std::string path = temp_path("block");
  std::string expected;
  TaskOutput out{};
  open_output(out, path.c_str());
  for (int i = 0; i < 127; i++) {
    write_char(out, static_cast<Char>('a' + i % 26));
    expected += static_cast<char>('a' + i % 26);
  }
  EXPECT_EQ(file_bytes(path), "");
  write_char(out, '!');
  expected += '!';
  EXPECT_EQ(file_bytes(path), expected);
  write_int(out, -12345);
  end_line(out);
  EXPECT_EQ(file_bytes(path).size(), 128u);
  // A number that fills the second block midway.
  std::string second = "-12345\r\n";
  while (second.size() < 123) {
    write_char(out, 'x');
    second += 'x';
  }
  // 123 bytes wait, and 123 + 11 reaches 128, so write_int goes through write_bytes: "-2147" fills
  // the block and goes out, "483648" waits for close_output.
  write_int(out, INT32_MIN);
  second += "-2147483648";
  EXPECT_EQ(file_bytes(path), expected + second.substr(0, 128));
  close_output(out);
  EXPECT_EQ(file_bytes(path), expected + second);
  unlink(path.c_str());
}

TEST(TaskOutput, WholeBlocksOnly) {
  const std::string path = temp_path("whole");
  TaskOutput out{};
  open_output(out, path.c_str());
  // The last byte flushes the second block, so close_output finds a count of 0 and writes nothing
  // more.
  for (int i = 0; i < 2 * 128; i++) write_char(out, 'w');
  close_output(out);
  EXPECT_EQ(file_bytes(path), std::string(256, 'w'));
  unlink(path.c_str());
}

TEST(TaskOutput, Failures) {
  const std::string dir = temp_path("dir");
  mkdir(dir.c_str(), 0755);
  static TaskOutput out;
  EXPECT_EXIT(open_output(out, dir.c_str()), testing::ExitedWithCode(5), "");
  rmdir(dir.c_str());

  // A disk that is full: the last block fails at close, a full block at once.
  EXPECT_EXIT(
      {
        open_output(out, "/dev/full");
        write_char(out, 'x');
        close_output(out);
      },
      testing::ExitedWithCode(101), "");
  // If the 128th byte did not stop the run, _exit(0) would end the child with the wrong status.
  EXPECT_EXIT(
      {
        open_output(out, "/dev/full");
        for (int i = 0; i < 128; i++) write_char(out, 'x');
        _exit(0);
      },
      testing::ExitedWithCode(101), "");
}

}  // namespace
