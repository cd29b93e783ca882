#include "taskio/read_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "taskio/task_input.h"

namespace {

std::string write_file(const std::string& bytes) {
  static int serial = 0;
  std::string path = testing::TempDir() + "read_log_" +
                     std::to_string(getpid()) + "_" + std::to_string(serial++);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  close(fd);
  return path;
}

constexpr CharSet letters = make_char_set("abcdefghijklmnopqrstuvwxyz");

// Runs `ops` on `bytes`, one letter per operation (i read_int, c read_char,
// e at_line_end, f at_file_end, s skip_line, r read_run of letters, o
// reading_offset, with a log only), then reads every byte left, and returns
// what each gives; with `log` attached when it is not null.
std::vector<Longint> read_all(const std::string& bytes, const std::string& ops,
                              ReadLog* log) {
  const std::string path = write_file(bytes);
  TaskInput in{};
  if (log != nullptr) attach_read_log(in, *log);
  open_input(in, path.c_str());
  std::vector<Longint> results;
  Char run[8];
  for (const char op : ops) {
    switch (op) {
      case 'i': results.push_back(read_int(in)); break;
      case 'c': results.push_back(read_char(in)); break;
      case 'e': results.push_back(at_line_end(in) ? 1 : 0); break;
      case 'f': results.push_back(at_file_end(in) ? 1 : 0); break;
      case 's': skip_line(in); break;
      case 'o':
        if (log != nullptr) {
          results.push_back(static_cast<Longint>(reading_offset(in)));
        }
        break;
      case 'r': {
        const int n = read_run(in, letters, run, sizeof run);
        results.push_back(n);
        for (int k = 0; k < n; k++) results.push_back(run[k]);
        break;
      }
      default: ADD_FAILURE() << "unknown op " << op;
    }
  }
  while (!at_file_end(in)) results.push_back(1000 + read_char(in));
  close_input(in);
  unlink(path.c_str());
  return results;
}

// Random inputs a few blocks long and random operations over them: with a
// log attached the reader gives what it gives without one, to the last
// byte.  Half are numbers among blanks, each of whose tails is a number
// too, so that read_int meets no other token; half any bytes, read by the
// other operations.
TEST(ReadLog, ReadsAsTheReaderWithoutALog) {
  static const char* const blanks[] = {" ",  "  ",   "\t",       "\r\n", "\r",
                                       "\n", "\x1A", "\r\n\r\n", "\x01"};
  static const char bytes_of[] = "0123456789 -$abcxyz{},\r\n\r\n\x1A\t+";
  std::mt19937 random(7);
  const auto below = [&random](size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(random);
  };
  for (int trial = 0; trial < 1000; trial++) {
    const bool numbers = trial % 2 == 0;
    std::string bytes;
    const size_t size = below(400);
    while (bytes.size() < size) {
      if (!numbers) {
        bytes += bytes_of[below(sizeof bytes_of - 1)];
        continue;
      }
      const size_t sign = below(4);
      if (sign == 1) bytes += '-';
      if (sign == 2) bytes += '+';
      const size_t digits = 1 + below(9);
      for (size_t d = 0; d < digits; d++) bytes += "0123456789"[below(10)];
      bytes += blanks[below(std::size(blanks))];
    }
    std::string ops;
    const size_t count = below(60);
    for (size_t k = 0; k < count; k++) {
      ops += numbers ? "iiiicefsr"[below(9)] : "ccefsr"[below(6)];
    }
    FieldSpan fields[64];
    ReadLog log{};
    log.fields = fields;
    log.room = 64;
    EXPECT_EQ(read_all(bytes, ops, &log), read_all(bytes, ops, nullptr))
        << "trial " << trial << " ops " << ops;
    // A log that keeps no places reads the same, and knows the offsets too.
    std::string offsets = ops;
    for (size_t k = 0; k <= offsets.size(); k += 1 + below(4)) {
      offsets.insert(k, 1, 'o');
    }
    ReadLog counted{};
    counted.fields = fields;
    counted.room = 64;
    keep_read_places(false);
    const std::vector<Longint> read_counted =
        read_all(bytes, offsets, &counted);
    keep_read_places(true);
    ReadLog placed{};
    placed.fields = fields;
    placed.room = 64;
    EXPECT_EQ(read_counted, read_all(bytes, offsets, &placed))
        << "trial " << trial << " ops " << offsets;
    EXPECT_EQ(counted.fetched, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(counted.field_count, 0);
    EXPECT_EQ(counted.statement_count, 0);
  }
}

TEST(ReadLog, FieldsAndTheirPlaces) {
  static const struct {
    const char* name;
    std::string bytes;
    std::string ops;
    // offset, line, column, length of each field, and its first bytes
    std::vector<std::vector<int64_t>> places;
    std::vector<std::string> heads;
  } cases[] = {
      {"numbers on two lines",
       "12 -3\r\n  $1F\r\n",
       "iii",
       {{0, 1, 1, 2}, {3, 1, 4, 2}, {9, 2, 3, 3}},
       {"12", "-3", "$1F"}},
      {"a lone LF is a byte of its line",
       "1\n2\r\n3",
       "iii",
       {{0, 1, 1, 1}, {2, 1, 3, 1}, {5, 2, 1, 1}},
       {"1", "2", "3"}},
      {"a CR alone ends a line",
       "1\r2\r\r\n3",
       "iii",
       {{0, 1, 1, 1}, {2, 2, 1, 1}, {6, 4, 1, 1}},
       {"1", "2", "3"}},
      {"a number at the end of the text has no bytes",
       "7\r\n",
       "ii",
       {{0, 1, 1, 1}, {3, 2, 1, 0}},
       {"7", ""}},
      {"at a Ctrl-Z byte",
       "7 \x1A 8",
       "ii",
       {{0, 1, 1, 1}, {2, 1, 3, 0}},
       {"7", ""}},
      {"a long token keeps its first 16 bytes",
       "  00000000000000000001234",
       "i",
       {{2, 1, 3, 23}},
       {"0000000000000000"}},
      {"runs of letters",
       "ab,,xyzw\r\nq",
       "rcrcrsr",
       {{0, 1, 1, 2}, {3, 1, 4, 0}, {4, 1, 5, 4}, {10, 2, 1, 1}},
       {"ab", "", "xyzw", "q"}},
      {"a field across a block's end",
       std::string(126, ' ') + "12345 6",
       "ii",
       {{126, 1, 127, 5}, {132, 1, 133, 1}},
       {"12345", "6"}},
  };
  for (const auto& c : cases) {
    FieldSpan fields[8];
    ReadLog log{};
    log.fields = fields;
    log.room = 8;
    read_all(c.bytes, c.ops, &log);
    ASSERT_EQ(log.field_count, static_cast<int>(c.places.size())) << c.name;
    for (int k = 0; k < log.field_count; k++) {
      const FieldSpan& f = fields[k];
      EXPECT_EQ((std::vector<int64_t>{f.first.offset, f.first.line,
                                      f.first.column, f.length}),
                c.places[static_cast<size_t>(k)])
          << c.name << ", field " << k;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.head),
                            static_cast<size_t>(f.head_length)),
                c.heads[static_cast<size_t>(k)])
          << c.name << ", field " << k;
    }
    EXPECT_TRUE(log.opened) << c.name;
  }
}

// The place of every byte, and of the end, as skip_line counts the lines.
TEST(ReadLog, LinesAsSkipLineEndsThem) {
  static const struct {
    const char* name;
    std::string bytes;
    std::vector<std::vector<int64_t>> places;  // line, column of each byte
    std::vector<int64_t> end;                  // and of the end
  } cases[] = {
      {"CR LF", "a\r\nb", {{1, 1}, {1, 2}, {1, 3}, {2, 1}}, {2, 2}},
      {"lone LF", "a\nb", {{1, 1}, {1, 2}, {1, 3}}, {1, 4}},
      {"CR alone", "a\rb", {{1, 1}, {1, 2}, {2, 1}}, {2, 2}},
      {"CR CR LF", "\r\r\nb", {{1, 1}, {2, 1}, {2, 2}, {3, 1}}, {3, 2}},
      {"LF CR", "\n\rb", {{1, 1}, {1, 2}, {2, 1}}, {2, 2}},
      {"ends in CR", "a\r", {{1, 1}, {1, 2}}, {2, 1}},
      {"ends in CR LF", "a\r\n", {{1, 1}, {1, 2}, {1, 3}}, {2, 1}},
      {"Ctrl-Z ends no line",
       "a\x1A"
       "b",
       {{1, 1}, {1, 2}, {1, 3}},
       {1, 4}},
  };
  for (const auto& c : cases) {
    const std::string path = write_file(c.bytes);
    ReadLog log{};
    TaskInput in{};
    attach_read_log(in, log);
    open_input(in, path.c_str());
    std::vector<std::vector<int64_t>> places;
    while (!at_file_end(in)) {
      read_char(in);
      places.push_back({log.last.line, log.last.column});
    }
    EXPECT_EQ(places, c.places) << c.name;
    const InputPlace end = next_place(log);
    EXPECT_EQ((std::vector<int64_t>{end.line, end.column}), c.end) << c.name;
    EXPECT_EQ(end.offset, static_cast<int64_t>(c.bytes.size())) << c.name;
    close_input(in);

    // After each skip_line, the next byte is the first of the next line.
    ReadLog skipped{};
    TaskInput again{};
    attach_read_log(again, skipped);
    open_input(again, path.c_str());
    for (int64_t line = 2;; line++) {
      skip_line(again);
      if (at_file_end(again) || read_char(again) == ctrl_z) break;
      EXPECT_EQ((std::vector<int64_t>{skipped.last.line, skipped.last.column}),
                (std::vector<int64_t>{line, 1}))
          << c.name;
    }
    close_input(again);
    unlink(path.c_str());
  }
}

// Each statement that fetches bytes, by its source line: the first byte it
// fetched and one past the last.
TEST(ReadLog, BytesOfEachStatement) {
  const std::string path = write_file("{ab}+{c}");
  ReadLog log{};
  TaskInput in{};
  attach_read_log(in, log);
  open_input(in, path.c_str());
  const Where first = Where::current();
  while (read_char(in, first) != '}') {
  }
  const Where op = Where::current();
  read_char(in, op);
  const Where second = Where::current();
  while (read_char(in, second) != '}') {
  }
  close_input(in);
  unlink(path.c_str());
  ASSERT_EQ(log.statement_count, 3);
  EXPECT_EQ(log.statements[0].where, first.line_number);
  EXPECT_EQ(
      (std::vector<int64_t>{log.statements[0].first, log.statements[0].end,
                            log.statements[1].first, log.statements[1].end,
                            log.statements[2].first, log.statements[2].end}),
      (std::vector<int64_t>{0, 4, 4, 5, 5, 8}));
  EXPECT_EQ(log.statements[2].where, second.line_number);
}

// A log keeps the first max_statements statements and the fields its room
// holds, and counts the others; a reader without a log has none.
TEST(ReadLog, PastItsRoom) {
  const std::string path = write_file("1 2 3 abcdefghij");
  FieldSpan fields[2];
  ReadLog log{};
  log.fields = fields;
  log.room = 2;
  TaskInput in{};
  EXPECT_EQ(attached_log(in), nullptr);
  attach_read_log(in, log);
  open_input(in, path.c_str());
  EXPECT_EQ(attached_log(in), &log);
  EXPECT_EQ(read_int(in), 1);
  EXPECT_EQ(read_int(in), 2);
  EXPECT_EQ(read_int(in), 3);
  // Ten statements, a byte each.
  read_char(in);
  read_char(in);
  read_char(in);
  read_char(in);
  read_char(in);
  read_char(in);
  read_char(in);
  read_char(in);
  read_char(in);
  read_char(in);
  close_input(in);
  unlink(path.c_str());
  EXPECT_EQ(log.field_count, 3);
  EXPECT_EQ(log.last_field.first.offset, 4);
  EXPECT_EQ(fields[1].first.offset, 2);
  EXPECT_EQ(log.statement_count, max_statements);
}

}  // namespace
