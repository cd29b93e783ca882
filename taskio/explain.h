// What every explain entry keeps beside its tool's record, and the places
// it gives: an entry runs the tool's own steps, read_input and compute, with
// a read log attached to the tool's input (taskio/read_log.h), and when the
// run stops, the log and the stage it stopped in say where in the input the
// fault lies.  The entries write what they keep to their explanation file
// (taskio/explain_file.h); `sisval explain` runs the same steps inside the
// runner (runner/explain.h) and says it at the command line.

#ifndef TASKIO_EXPLAIN_H_
#define TASKIO_EXPLAIN_H_

#include "taskio/explain_words.h"
#include "taskio/read_log.h"
#include "taskio/task_input.h"

// How far a run got: the zero of a fresh record is `reading`.
enum class ExplainStage : Byte {
  reading,    // in read_input, or before it opened the input
  read,       // read_input returned; the entry reads what it shows
  computing,  // in compute
  computed,   // compute returned, and the entry has what it shows
};

// Attaches `log` to `in`, with room for `room` fields in `fields`.  Before
// read_input, on a fresh record.
inline void attach_read_log(TaskInput& in, ReadLog& log, FieldSpan* fields,
                            int room) {
  log.fields = fields;
  log.room = room;
  attach_read_log(in, log);
}

// The place of a field the log kept.
FaultPlace field_place(const FieldSpan& field);

// The place of the byte that the log's reader handed out last: the one
// just read.  Preconditions: a byte was read.
FaultPlace last_byte_place(const ReadLog& log);

// The place where the log's reader stands: its next byte, or the end of the
// input.
FaultPlace next_byte_place(const ReadLog& log);

// Where a run that stopped while reading found its fault, for every tool:
// nowhere when the input was not opened; for 106, the number field that is
// none; for the others, where the reading stood, which is the end of the
// input for 100 and the place of a read that failed.  A tool whose reading
// stops at its limits (201) says where itself.
FaultPlace reading_fault(const ReadLog& log, int code);

// The input file read once more, forward, for the bytes an entry shows:
// spans that the log located, taken in the order of their offsets.  Plain
// reading through a TaskInput without a log, in the current directory or
// the runner's folder.
struct InputBytes {
  TaskInput in;
  int64_t offset;  // of the next byte in
};

void open_input_bytes(InputBytes& bytes, const char* name);

// Copies the bytes [offset, offset + length) of the file to `to`, the first
// `room` of them, and returns how many it copied: fewer where the file
// ends.  Preconditions: offset is at least that of the bytes read before.
int read_input_bytes(InputBytes& bytes, int64_t offset, int64_t length,
                     Char* to, int room);

void close_input_bytes(InputBytes& bytes);

#endif  // TASKIO_EXPLAIN_H_
