#include "taskio/task_input.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "taskio/binary_mode.h"
#include "taskio/process.h"
#include "taskio/read_log.h"

namespace {

// The explain entries and the runner build this file with TASKIO_READ_LOG,
// the programs without: the code for a TaskInput with a read log attached
// (taskio/read_log.h) is then left out of the programs whole, so that it
// costs them nothing.
#ifdef TASKIO_READ_LOG
constexpr bool keeps_read_log = true;
#else
constexpr bool keeps_read_log = false;
#endif

constexpr int max_token_length = 32;  // bytes of a token that are converted

int hex_value(Char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Converts token[0..length).  Returns false when it is not a valid number.
bool convert_token(const Char* token, int length, Longint& value) {
  int i = 0;
  bool negative = false;
  if (token[i] == '+' || token[i] == '-') {
    negative = token[i] == '-';
    i++;
  }
  uint32_t magnitude = 0;
  if (i < length && token[i] == '$') {
    i++;
    if (i == length) return false;
    for (; i < length; i++) {
      const int digit = hex_value(token[i]);
      if (digit < 0 || (magnitude & 0xF0000000u) != 0) return false;
      magnitude = magnitude << 4 | static_cast<uint32_t>(digit);
    }
  } else {
    if (i == length) return false;
    for (; i < length; i++) {
      if (token[i] < '0' || token[i] > '9') return false;
      if (magnitude >= 0x10000000u)
        return false;  // 2^28: the step would overflow
      magnitude = magnitude * 10 + static_cast<uint32_t>(token[i] - '0');
      if (magnitude >= 0x80000000u) return false;  // 2^31 and above
    }
  }
  if (negative) magnitude = 0u - magnitude;
  value = static_cast<Longint>(magnitude);
  return true;
}

}  // namespace

bool fill_buffer(TaskInput& in, Where where) {
  if constexpr (keeps_read_log) {
    if (in.logged) return hand_out_byte(in, where);
  }
  return read_block(in, where);
}

bool read_block(TaskInput& in, Where where) {
  if (in.at_end) return false;
  const ssize_t n = read(in.fd, in.buffer, block_size);
  if (n < 0) run_error(os_error_code(errno), where);
  in.count = static_cast<int>(n);
  in.position = 0;
  in.buffer[in.count] = ctrl_z;
  if (n == 0) in.at_end = true;
  return n > 0;
}

void open_input(TaskInput& in, const char* name, Where where) {
  in.fd = open_task_file(name, O_RDONLY | binary_mode);
  if (in.fd < 0) run_error(os_error_code(errno), where);
  // A directory opens for reading here; it is no text file.
  struct stat st;
  if (fstat(in.fd, &st) != 0) run_error(os_error_code(errno), where);
  if (S_ISDIR(st.st_mode)) run_error(error_access_denied, where);
  in.count = 0;
  in.position = 0;
  in.buffer[0] = ctrl_z;
  in.at_end = false;
  if constexpr (keeps_read_log) {
    if (in.logged) attached_log(in)->opened = true;
  }
}

Longint read_int_any(TaskInput& in, Where where) {
  // Skip blanks other than Ctrl-Z, refilling only at the end of the buffer,
  // where the Ctrl-Z behind the bytes stops the scan.
  for (;;) {
    if (!has_byte(in, where)) {
      if constexpr (keeps_read_log) note_no_field(in);
      return 0;
    }
    const Char* const buffer = in.buffer;
    int p = in.position;
    while (buffer[p] <= 0x20 && buffer[p] != ctrl_z) p++;
    in.position = p;
    if (p < in.count) break;
  }
  if (in.buffer[in.position] == ctrl_z) {
    if constexpr (keeps_read_log) note_no_field(in);
    return 0;
  }

  // Collect the token up to the next blank; only its first bytes count.  A
  // Ctrl-Z is a blank, so the one behind the bytes stops the scan too.
  InputPlace first{};
  if constexpr (keeps_read_log) first = reading_place(in);
  Char token[max_token_length];
  int length = 0;
  for (;;) {
    const Char* const buffer = in.buffer;
    int p = in.position;
    for (; buffer[p] > 0x20; p++) {
      if (length < max_token_length) token[length++] = buffer[p];
    }
    in.position = p;
    if (p < in.count || !fill_buffer(in, where)) break;
  }
  // Noted before it is converted, so that a field that stops the run is
  // the last one noted.
  if constexpr (keeps_read_log) note_field_read(in, first, token, length);
  Longint value = 0;
  if (!convert_token(token, length, value)) {
    run_error(error_invalid_number, where);
  }
  return value;
}

int read_run(TaskInput& in, const CharSet& members, Char* to, int room,
             Where where) {
  // A local copy of the set: a byte stored through `to` could otherwise be
  // part of it, and it would be loaded again for every byte.
  const CharSet set = members;
  // Unless the set holds Ctrl-Z, the one behind the bytes of the buffer
  // ends the scan by itself.
  const bool stops_at_end = !in_set(set, ctrl_z);
  InputPlace first{};
  if constexpr (keeps_read_log) {
    // Its first byte, handed out here if it was not yet.
    if (in.logged) has_byte(in, where);
    first = reading_place(in);
  }
  int stored = 0;
  while (has_byte(in, where)) {
    const Char* const first = in.buffer + in.position;
    const Char* const end = in.buffer + in.count;
    const Char* p = first;
    if (stops_at_end) {
      while (in_set(set, *p)) p++;
    } else {
      while (p < end && in_set(set, *p)) p++;
    }
    const int taken = static_cast<int>(p - first);
    const int kept = taken < room - stored ? taken : room - stored;
    std::memcpy(to + stored, first, static_cast<size_t>(kept));
    stored += kept;
    in.position += taken;
    if (p < end) break;
  }
  if constexpr (keeps_read_log) note_field_read(in, first, to, stored);
  return stored;
}

void skip_line_any(TaskInput& in, Where where) {
  while (has_byte(in, where)) {
    const Char* const buffer = in.buffer;
    int p = in.position;
    while (buffer[p] != cr && buffer[p] != ctrl_z) p++;
    in.position = p;
    if (p == in.count) continue;  // the line goes on in the next block
    if (buffer[p] == ctrl_z) return;
    in.position = p + 1;
    if (has_byte(in, where) && in.buffer[in.position] == lf) in.position++;
    return;
  }
}

void close_input(TaskInput& in, Where where) {
  if (close_task_file(in.fd) != 0) run_error(os_error_code(errno), where);
  in.fd = -1;
}
