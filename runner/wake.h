// Waking a thread of the runner from a call that waits: a read of a FIFO
// or of a pipe that nobody writes, the open of a FIFO that nobody opens at
// the other end.  A signal sent to that thread alone, whose handler does
// nothing and is installed without SA_RESTART, makes the call fail with
// EINTR; a thread that is not waiting just runs the empty handler.
//
// The runner sends it only to a thread whose waiting it wants to end, and
// only while it knows, under a lock the thread takes before its next call
// that may wait, that the thread is still at that point; so no later call
// of the thread is touched.  Windows has no such signal: there a waiting
// call is left to end by itself.

#ifndef RUNNER_WAKE_H_
#define RUNNER_WAKE_H_

#ifndef _WIN32
#include <pthread.h>
#endif

// Installs the handler.  Once, before any thread may be woken.
void install_wake_handler();

#ifndef _WIN32
// Wakes `thread` from the call it waits in, if any.
void wake_thread(pthread_t thread);
#endif

#endif  // RUNNER_WAKE_H_
