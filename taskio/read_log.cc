#include "taskio/read_log.h"

#include <cstring>

InputPlace next_place(const ReadLog& log) {
  // A CR last: whatever follows stands on the next line, but for an LF,
  // which would end this one; at the end of the file there is none.
  if (log.after_cr) return {log.fetched, log.line_ends + 2, 1};
  return {log.fetched, log.line_ends + 1, log.fetched - log.line_first + 1};
}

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

void note_field(ReadLog& log, const InputPlace& first, int64_t length,
                const Char* head, int head_length) {
  FieldSpan& field = log.last_field;
  field.first = first;
  field.length = length;
  field.head_length =
      head_length < field_head_room ? head_length : field_head_room;
  std::memcpy(field.head, head, static_cast<size_t>(field.head_length));
  if (log.field_count < log.room) log.fields[log.field_count] = field;
  log.field_count++;
}
