/*
 * Feeds chosen bytes to TaskInput through temporary files and compares what its operations return.
 * A table row gives the bytes and a string of operation letters; read_all writes the file, opens
 * it, lets run_ops make the calls in that order on one TaskInput, and returns the collected
 * values. Runs of padding place the interesting byte at or across the end of a 128-byte block,
 * where the inline fast paths give way to the out-of-line ones. Calls that stop the run are made
 * in a child process.
 */
#include "taskio/task_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Writes `bytes` to a fresh file and returns its path.
std::string write_file(const std::string& bytes) {
  // The process id keeps test processes that run at once apart, and the serial keeps the files of
  // one process apart.
  static int serial = 0;
  std::string path = testing::TempDir() + "task_input_" +
                     std::to_string(getpid()) + "_" + std::to_string(serial++);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // EXPECT, not ASSERT: a fatal assertion can be used only in a function that returns void.
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  close(fd);
  return path;
}

// Runs `ops` on `in`, one letter per operation, and returns what each gives:
// i read_int, c read_char, e at_line_end and f at_file_end (1 or 0),
// s skip_line (nothing).
std::vector<Longint> run_ops(TaskInput& in, const std::string& ops) {
  // Holds fewer values than there are letters when `ops` has an s: "isc" gives two.
  std::vector<Longint> results;
  for (const char op : ops) {
    switch (op) {
      case 'i': results.push_back(read_int(in)); break;
      case 'c': results.push_back(read_char(in)); break;
      case 'e': results.push_back(at_line_end(in) ? 1 : 0); break;
      case 'f': results.push_back(at_file_end(in) ? 1 : 0); break;
      case 's': skip_line(in); break;
      default: ADD_FAILURE() << "unknown op " << op;
    }
  }
  return results;
}

std::vector<Longint> read_all(const std::string& bytes,
                              const std::string& ops) {
  const std::string path = write_file(bytes);
  TaskInput in{};
  open_input(in, path.c_str());
  std::vector<Longint> results = run_ops(in, ops);
  close_input(in);
  unlink(path.c_str());
  return results;
}

// Gives 32 bytes, the 33 values from 0x00 to 0x20 less Ctrl-Z. They are appended one by one since
// the first is NUL, which would end a string built from a literal.
std::string every_blank_but_ctrl_z() {
  std::string s;
  for (int b = 0; b <= 0x20; b++) {
    if (b != 0x1A) s += static_cast<char>(b);
  }
  return s;
}

// The first operation on a fresh file finds an empty buffer, so a first field goes through
// read_int_any; only later fields can take the inline path. With 126 blanks before "12345", the
// first block ends behind "12" and the token is completed from the next. With 127 bytes before CR
// LF, the CR is the last byte of its block, so skip_line must refill before it can see the LF.
TEST(TaskInput, Reading) {
  using std::string;
  static const struct {
    const char* name;
    // Literals are split behind \x1A because a hexadecimal escape takes in every hex digit that
    // follows it.
    string bytes;
    string ops;
    std::vector<Longint> results;
  } cases[] = {
      {"signs and hexadecimal", "+7 -0 $1f -$10", "iiii", {7, 0, 31, -16}},
      {"hexadecimal cases mixed", "$aBcD", "i", {0xABCD}},
      {"largest decimal", "2147483647", "i", {2147483647}},
      {"hexadecimal wraps to negative",
       "$FFFFFFFF $80000000 -$80000000",
       "iii",
       {-1, INT32_MIN, INT32_MIN}},
      {"leading zeros do not count as hex digits", "$000000000FF", "i", {255}},
      {"every blank is skipped",
       every_blank_but_ctrl_z() + "42" + every_blank_but_ctrl_z() + "43",
       "ii",
       {42, 43}},
      {"empty file reads zeros", "", "ii", {0, 0}},
      {"only blanks read zeros", " \r\n\t ", "ii", {0, 0}},
      {"ctrl-z ends the text for read_int",
       "1\x1A"
       "2",
       "iici",
       {1, 0, 0x1A, 2}},
      {"ctrl-z ends a token", "12\x1A", "ic", {12, 0x1A}},
      {"ctrl-z ends the fields behind it",
       "0 1\x1A"
       "2 3",
       "iii",
       {0, 1, 0}},
      {"lf alone is a blank", "1\n2\n3", "iii", {1, 2, 3}},
      {"token cut at 32 bytes", string(31, '0') + "7" + "junk 5", "ii", {7, 5}},
      {"hex cut at 32 bytes", "$" + string(30, '0') + "1" + "zz", "i", {1}},
      // The 32 bytes end with the block; the dropped byte is in the next.
      {"token cut at 32 bytes, its tail in the next block",
       string(96, ' ') + string(31, '0') + "79 6",
       "ii",
       {7, 6}},
      {"token across a block boundary",
       string(126, ' ') + "12345",
       "i",
       {12345}},
      {"token ending at the block end", string(127, ' ') + "7", "ie", {7, 1}},
      {"token ending at a block end, more behind",
       string(127, ' ') + "7" + "8 9",
       "ii",
       {78, 9}},
      {"nine and ten digits",
       "999999999 1000000000 0000000012",
       "iii",
       {999999999, 1000000000, 12}},
      {"cr lf across a block boundary", string(127, 'x') + "\r\n5", "si", {5}},
      {"cr lf across a block boundary, the lf taken",
       string(127, 'x') + "\r\n5",
       "sc",
       {'5'}},
      {"cr lf across a block boundary, the lf taken from a block in hand",
       "1" + string(126, ' ') + "\r\n5",
       "isc",
       {1, '5'}},
      {"cr at the end of a block, no lf",
       string(127, 'x') + "\r" + "5",
       "si",
       {5}},
      {"line across a block boundary", string(200, 'x') + "\r\n5", "si", {5}},
      {"ctrl-z right behind the block",
       string(128, ' ') + "\x1A"
                          "5",
       "ici",
       {0, 0x1A, 5}},
      {"read_char keeps returning ctrl-z at the end",
       "a",
       "ccc",
       {'a', 0x1A, 0x1A}},
      {"read_char takes blanks and ctrl-z",
       " \x1A\r",
       "ccc",
       {' ', 0x1A, '\r'}},
      {"at_line_end", "\r", "ece", {1, '\r', 1}},
      {"at_line_end at ctrl-z, not at lf",
       "\x1A\nx",
       "ecece",
       {1, 0x1A, 0, '\n', 0}},
      {"skip_line takes one cr lf", "ab\r\n\r\nc", "sc", {'\r'}},
      {"skip_line takes a cr alone", "a\rb", "sc", {'b'}},
      {"skip_line takes one lf only right after the cr",
       "\r\r\n",
       "sc",
       {'\r'}},
      {"skip_line passes lf-only lines", "1\nabc\n2\r\nx", "isc", {1, 'x'}},
      {"skip_line stops at ctrl-z",
       "ab\x1A"
       "cd\r\n",
       "sc",
       {0x1A}},
      {"skip_line at the end", "ab", "sce", {0x1A, 1}},
      {"skip_line at a cr that ends the file", "a\r", "sce", {0x1A, 1}},
      {"skip_line at a cr without lf, in the block in hand",
       "x\r\ny\rz",
       "ssc",
       {'z'}},
      {"at_file_end tells a present ctrl-z from the end",
       "\x1A",
       "fcfc",
       {0, 0x1A, 1, 0x1A}},
      {"at_file_end on an empty file", "", "f", {1}},
      {"at_file_end across a block boundary", string(128, 'x'), "ff", {0, 0}},
      {"skip_line after the last field",
       "2000 3 1\r\n4",
       "iiisi",
       {2000, 3, 1, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_all(c.bytes, c.ops), c.results) << c.name;
  }
}

// A TaskInput opened again, for a second file, reads that file from its
// first byte: nothing of the first file's block is left in it.
TEST(TaskInput, OpenedAgainForASecondFile) {
  // The rows leave the first file in three states: bytes unread in the buffer, at_end set, and a
  // byte left behind a Ctrl-Z. The second matters most: the third read_int of "7 8" finds no bytes
  // and sets at_end, and if open_input did not clear it, fill_buffer would refuse to read the
  // second file and read_int would give 0.
  static const struct {
    const char* name;
    std::string first;
    std::string first_ops;  // what is read of the first file
  } cases[] = {
      {"the first file read in part", "7 8\r\n", "i"},
      {"the first file read to its end", "7 8\r\n", "iii"},
      {"the first file read to a ctrl-z",
       "7\x1A"
       "8",
       "ic"},
  };
  for (const auto& c : cases) {
    const std::string first = write_file(c.first);
    const std::string second = write_file("5\r\n");
    TaskInput in{};
    open_input(in, first.c_str());
    run_ops(in, c.first_ops);
    close_input(in);
    open_input(in, second.c_str());
    EXPECT_EQ(run_ops(in, "ic"), (std::vector<Longint>{5, '\r'})) << c.name;
    close_input(in);
    unlink(first.c_str());
    unlink(second.c_str());
  }
}

// The byte read after each run shows that bytes without room are still consumed: "123456x" with
// room 4 stores "1234", drops "56" and leaves 'x'. The sets that hold Ctrl-Z exercise the scan
// that compares against the end of the block, since the Ctrl-Z behind the bytes would not stop it.
TEST(TaskInput, ReadRun) {
  static const CharSet digits = make_char_set("0123456789");
  static const CharSet with_ctrl_z = make_char_set("12\x1A");
  static const struct {
    const char* name;
    const CharSet* set;
    std::string bytes;
    int room;
    std::string stored;
    Char next;  // what read_char gives after the run
  } cases[] = {
      {"stops before the first other byte", &digits, "123x", 10, "123", 'x'},
      {"drops what has no room", &digits, "123456x", 4, "1234", 'x'},
      {"nothing to take", &digits, "x1", 10, "", 'x'},
      {"runs to the end of the file", &digits, "12", 10, "12", 0x1A},
      {"ctrl-z is an ordinary byte", &digits, std::string("1\x1A") + "2", 10,
       "1", 0x1A},
      {"across a block boundary", &digits, std::string(130, '7') + "x", 200,
       std::string(130, '7'), 'x'},
      {"no room across a block boundary", &digits, std::string(300, '7') + "x",
       100, std::string(100, '7'), 'x'},
      {"a set that holds ctrl-z", &with_ctrl_z,
       std::string("1\x1A") + "2\x1A" + "3", 10, std::string("1\x1A") + "2\x1A",
       '3'},
      {"a set that holds ctrl-z, across a block boundary", &with_ctrl_z,
       std::string(128, '1') + "\x1A" + "2x", 200,
       std::string(128, '1') + "\x1A" + "2", 'x'},
  };
  for (const auto& c : cases) {
    const std::string path = write_file(c.bytes);
    TaskInput in{};
    open_input(in, path.c_str());
    // Must hold the largest `room` in the table, 200.
    Char to[200];
    const int stored = read_run(in, *c.set, to, c.room);
    EXPECT_EQ(
        std::string(reinterpret_cast<char*>(to), static_cast<size_t>(stored)),
        c.stored)
        << c.name;
    EXPECT_EQ(read_char(in), c.next) << c.name;
    close_input(in);
    unlink(path.c_str());
  }
}

// Decimal fields of every length up to ten digits, leading zeros among
// them, separated by one to three blanks drawn from every blank but Ctrl-Z,
// so that they fall at every place in a block and across its end.
TEST(TaskInput, ReadsDecimalFieldsAnywhereInTheBlock) {
  const std::string blanks = every_blank_but_ctrl_z();
  // The fixed seed makes a failure repeat on the next run.
  std::mt19937 random(42);
  std::string bytes;
  std::vector<Longint> expected;
  for (int i = 0; i < 3000; i++) {
    // Lengths 1 to 9 can take the fast path of read_int; length 10 is always left to read_int_any.
    const int length = std::uniform_int_distribution<int>(1, 10)(random);
    std::string digits;
    for (int d = 0; d < length; d++) {
      digits += static_cast<char>(
          '0' + std::uniform_int_distribution<int>(0, 9)(random));
    }
    if (length == 10) digits[0] = '1';  // stays below 2^31
    bytes += digits;
    const int gap = std::uniform_int_distribution<int>(1, 3)(random);
    // The gap is at least one blank, or two fields would join into one token.
    for (int b = 0; b < gap; b++) {
      bytes += blanks[std::uniform_int_distribution<size_t>(
          0, blanks.size() - 1)(random)];
    }
    // stoll reads base 10 by default, so leading zeros do not turn a field into octal.
    expected.push_back(static_cast<Longint>(std::stoll(digits)));
  }
  EXPECT_EQ(read_all(bytes, std::string(expected.size(), 'i')), expected);
}

TEST(TaskInput, InvalidNumbersStopWith106) {
  // The large values meet different checks in convert_token. 2147483648 passes the test before its
  // last digit, as 214748364 is below 2^28, and fails once the result reaches 2^31. 4294967296
  // fails before its last digit, where 429496729 is already above 2^28; the step would wrap to 0.
  // "$100000000" fails at its ninth digit, because the top four bits are in use by then.
  // "-2147483648" fails too, as the magnitude is checked before the sign is applied.
  static const char* const tokens[] = {
      "+",
      "-",
      "$",
      "-$",
      "12x",
      "0x10",
      "1e3",
      "1.5",
      "1,2",
      "$g",
      "+-1",
      "--1",
      "$-1",
      "2147483648",
      "-2147483648",
      "4294967296",
      "2684354560",
      "$100000000",
      "$FFFFFFFFF",
      "\x7F",
      "12345678901234567890123456789012345",
      // The bytes right beside the digits.
      "12/",
      "12:",
      "7;",
      "1234567?",
      "1234567@",
  };
  // As the first field, read with the block, and as a later one, read from
  // the block in hand.
  for (const char* token : tokens) {
    for (const char* before : {" ", "0 "}) {
      // The " 1" behind the token keeps its end inside the block, so in a later field such as
      // "12/" it is the byte after the digits, not the end of the buffer, that makes the fast path
      // give up.
      const std::string path = write_file(before + std::string(token) + " 1");
      TaskInput in{};
      open_input(in, path.c_str());
      if (before[0] == '0') {
        // ASSERT leaves the test here, as the check below means nothing unless the leading 0 was
        // consumed.
        ASSERT_EQ(read_int(in), 0);
      }
      EXPECT_EXIT(read_int(in), testing::ExitedWithCode(106), "")
          << before << token;
      // The failing read ran in the child, so the descriptor here is still open.
      close_input(in);
      unlink(path.c_str());
    }
  }
}

TEST(TaskInput, OpenFailures) {
  const std::string dir =
      testing::TempDir() + "task_input_dir_" + std::to_string(getpid());
  mkdir(dir.c_str(), 0755);
  const std::string file = write_file("x");
  static TaskInput in;
  // Relies on the current directory having no file of this name.
  EXPECT_EXIT(open_input(in, "no such file.sis"), testing::ExitedWithCode(2),
              "");
  // The directory itself opens for reading; the fstat check in open_input is what gives 5.
  EXPECT_EXIT(open_input(in, dir.c_str()), testing::ExitedWithCode(5), "");
  // The path goes on through a plain file, which open reports as ENOTDIR, hence 3 and not 2.
  EXPECT_EXIT(open_input(in, (file + "/x.sis").c_str()),
              testing::ExitedWithCode(3), "");
  rmdir(dir.c_str());
  unlink(file.c_str());
}

}  // namespace
