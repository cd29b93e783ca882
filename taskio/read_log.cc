#include "taskio/read_log.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

namespace {

// The log of the explained run on this thread.
thread_local ReadLog* thread_log = nullptr;
thread_local bool places_kept = true;

// Notes the byte handed out next, `byte`, fetched by the statement `where`.
void note_byte(ReadLog& log, Char byte, Where where) {
  const int64_t offset = log.fetched;
  bool ends_line = false;  // an LF right behind a CR, the last of its line
  if (log.after_cr) {
    log.after_cr = false;
    if (byte == lf) {
      ends_line = true;
    } else {  // the CR ended its line alone
      log.line_ends++;
      log.line_first = offset;
    }
  }
  log.last = {offset, log.line_ends + 1, offset - log.line_first + 1};
  log.last_byte = byte;
  if (ends_line) {
    log.line_ends++;
    log.line_first = offset + 1;
  } else if (byte == cr) {
    log.after_cr = true;
  }
  log.fetched = offset + 1;

  for (int s = 0; s < log.statement_count; s++) {
    StatementSpan& statement = log.statements[s];
    if (statement.where == where.line_number) {
      statement.end = offset + 1;
      return;
    }
  }
  if (log.statement_count < max_statements) {
    log.statements[log.statement_count++] = {where.line_number, offset,
                                             offset + 1};
  }
}

// Notes a field read: its first byte's place, its length and its first
// bytes, head[0..head_length).
void note_field(ReadLog& log, const InputPlace& first, int64_t length,
                const Char* head, int head_length) {
  FieldSpan& field = log.last_field;
  field.first = first;
  field.length = length;
  field.head_length =
      head_length < field_head_room ? head_length : field_head_room;
  if (field.head_length > 0) {
    std::memcpy(field.head, head, static_cast<size_t>(field.head_length));
  }
  if (log.field_count < log.room) log.fields[log.field_count] = field;
  log.field_count++;
}

}  // namespace

InputPlace next_place(const ReadLog& log) {
  // A CR last: whatever follows stands on the next line, but for an LF,
  // which would end this one; at the end of the file there is none.
  if (log.after_cr) return {log.fetched, log.line_ends + 2, 1};
  return {log.fetched, log.line_ends + 1, log.fetched - log.line_first + 1};
}

void keep_read_places(bool on) { places_kept = on; }

void attach_read_log(TaskInput& in, ReadLog& log) {
  in.logged = true;
  log.counts_only = !places_kept;
  thread_log = &log;
}

ReadLog* attached_log(const TaskInput& in) {
  return in.logged ? thread_log : nullptr;
}

int64_t reading_offset(const TaskInput& in) {
  // A byte at in.position was handed out, and is the last one: a block is
  // handed out one byte at a time, each once the one before is read.
  return thread_log->fetched - (in.count - in.position);
}

// The bytes of a block are handed out one at a time: the next byte of the
// block, or of a new one, is uncovered, and the Ctrl-Z behind the bytes
// moves on by one over the byte it covers.  So a scan meets the end of the
// bytes at every byte and leaves the inline fast paths for the general
// ones, which note what they read; the reads of the file are those without
// a log.
bool hand_out_byte(TaskInput& in, Where where) {
  ReadLog& log = *thread_log;
  if (log.counts_only) {
    const bool read = read_block(in, where);
    log.fetched += in.count;
    return read;
  }
  if (in.count < log.block_count) {
    in.buffer[in.count] = log.hidden;
  } else {
    if (in.at_end) return false;
    const ssize_t n = read(in.fd, in.buffer, block_size);
    if (n < 0) run_error(os_error_code(errno), where);
    log.block_count = static_cast<int>(n);
    in.count = 0;
    in.position = 0;
    if (n == 0) {
      in.at_end = true;
      in.buffer[0] = ctrl_z;
      return false;
    }
  }
  note_byte(log, in.buffer[in.count], where);
  in.count++;
  log.hidden = in.buffer[in.count];
  in.buffer[in.count] = ctrl_z;
  return true;
}

InputPlace reading_place(const TaskInput& in) {
  if (!in.logged || thread_log->counts_only) return InputPlace{};
  return in.position < in.count ? thread_log->last : next_place(*thread_log);
}

void note_field_read(const TaskInput& in, const InputPlace& first,
                     const Char* head, int head_length) {
  if (!in.logged || thread_log->counts_only) return;
  note_field(*thread_log, first, reading_offset(in) - first.offset, head,
             head_length);
}

void note_no_field(const TaskInput& in) {
  if (!in.logged || thread_log->counts_only) return;
  note_field(*thread_log, reading_place(in), 0, nullptr, 0);
}
