/*
 * Finds where in the input a stopped run went wrong, rereads chosen stretches of that input, and
 * writes the lines that report a stop. The places come from the read log, which reading_fault
 * consults by status code; put_stop then writes a place both as numbers and as the located
 * sentence. Rereading goes forward only, with the offset in InputBytes moving along with the bytes
 * taken.
 */
#include "taskio/explain.h"

#include <cstring>

#include "taskio/explain_file.h"

FaultPlace field_place(const FieldSpan& field) {
  FaultPlace place{};
  place.in_input = true;
  place.at = field.first;
  place.length = field.length;
  place.head_length = field.head_length;
  if (field.head_length > 0) {
    std::memcpy(place.head, field.head, static_cast<size_t>(field.head_length));
  }
  return place;
}

FaultPlace last_byte_place(const ReadLog& log) {
  FaultPlace place{};
  place.in_input = true;
  place.at = log.last;
  place.length = 1;
  place.head_length = 1;
  place.head[0] = log.last_byte;
  return place;
}

// Length and head stay zero from the initializer, which add_located takes as "no field to quote".
FaultPlace next_byte_place(const ReadLog& log) {
  FaultPlace place{};
  place.in_input = true;
  place.at = next_place(log);
  return place;
}

FaultPlace reading_fault(const ReadLog& log, int code) {
  // The zeroed place has in_input false, so put_stop leaves out both fault lines.
  if (!log.opened) return FaultPlace{};
  // GCOVR_EXCL_BR_START: a number that is not valid is a field read, so
  // one is logged
  if (code == error_invalid_number && log.field_count > 0) {
    // GCOVR_EXCL_BR_STOP
    return field_place(log.last_field);
  }
  return next_byte_place(log);
}

void open_input_bytes(InputBytes& bytes, const char* name) {
  bytes.in = TaskInput{};
  open_input(bytes.in, name);
  bytes.offset = 0;
}

// With the offset at 10, a request for 3 bytes at 14 discards four, copies three and leaves the
// offset at 17.
int read_input_bytes(InputBytes& bytes, int64_t offset, int64_t length,
                     Char* to, int room) {
  TaskInput& in = bytes.in;
  // GCOVR_EXCL_BR_START: the bytes asked for were read from this file, so
  // it does not end before them
  for (; bytes.offset < offset && !at_file_end(in); bytes.offset++) {
    read_char(in);
  }
  int copied = 0;
  for (int64_t k = 0; k < length && !at_file_end(in); k++, bytes.offset++) {
    // GCOVR_EXCL_BR_STOP
    const Char c = read_char(in);
    // Bytes past `room` are still read, so the offset stays true for the next request.
    if (copied < room) to[copied++] = c;
  }
  return copied;
}

void close_input_bytes(InputBytes& bytes) { close_input(bytes.in); }

void put_stop(TaskOutput& out, const char* input, int code,
              const FaultPlace& place, Words& words) {
  if (place.in_input) {
    begin_line(out, "fault");
    put(out, code);
    put_wide(out, place.at.offset);
    put_wide(out, place.at.line);
    put_wide(out, place.at.column);
    put_wide(out, place.length);
    end_line(out);
    begin_line(out, "fault_bytes");
    for (int i = 0; i < place.head_length; i++) put(out, place.head[i]);
    end_line(out);
  }
  // The buffer may still hold the sentence that write_explanation composed.
  clear_words(words);
  add_located(words, input, code, place);
  put_words(out, "located", words);
}
