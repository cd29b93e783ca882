// The process a run of a tool lives in: what the run leaves to whatever runs
// it, where its task files are opened and closed, and how a failed run ends.
//
// A program is one run in a process of its own, and links taskio's answers
// (process.cc): names relative to the current directory, and a failure that
// prints its line on standard output and ends the process with its code.
// An explain entry links explain_process.cc, which writes its file first.
// The runner, `sisval run`, runs many runs in one process, each a job, and
// links its own answers in their place (runner/job.cc): each job's files in
// its own folder, and a failure that ends that job alone.  Everything else
// of a run lives in the tool's record and in the two file objects, so a job
// that starts from a fresh record starts as the program does.

#ifndef TASKIO_PROCESS_H_
#define TASKIO_PROCESS_H_

// Opens the task file `name` with the flags of open(2), creating it with
// mode 0666 (less the umask) when they ask for that.  Returns the
// descriptor, or -1 with errno set.
int open_task_file(const char* name, int flags);

// Closes a descriptor that open_task_file gave.  Returns close(2)'s result,
// with errno set on failure; the descriptor is gone either way.
int close_task_file(int fd);

// Ends the run with status `code`: `line` holds the failure line, `length`
// bytes with its CR LF.  Bytes waiting in an output buffer stay unwritten
// and the file keeps the blocks written before.  Preconditions:
// 0 < code <= 255.
[[noreturn]] void end_failed_run(int code, const char* line, int length);

#endif  // TASKIO_PROCESS_H_
