// How a run is stopped from outside: SIGINT (Ctrl-C), SIGTERM (timeout,
// scancel, a Slurm time limit, a shutdown) and SIGHUP (a closed terminal)
// all mean the same.  The first starts no new job and lets the running ones
// finish, so that no output file is left half written; a second ends the
// running ones within a second as well.  Either way the run then writes
// its joblog and summary and ends by the first signal, as the shell and a
// batch system expect of a command that was stopped.

#ifndef RUNNER_STOP_H_
#define RUNNER_STOP_H_

// Installs the handlers, which only count.  Once, at the start.
void catch_stop_signals();

// The first stop signal taken, or 0 for none.
int stop_signal();

// How many stop signals were taken.
int stop_count();

// Blocks the stop signals on the calling thread, so that they go to the
// thread that handles them (a thread made after inherits the mask); `on`
// false unblocks them.
void block_stop_signals(bool on);

// Ends the process as the first stop signal's default action does.
[[noreturn]] void end_by_stop_signal();

#endif  // RUNNER_STOP_H_
