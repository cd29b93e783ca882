#include "runner/stop.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

#ifdef SUITE_COVERAGE
// The coverage build's counters are written at exit, which a process ended
// by a signal never reaches: end_by_stop_signal writes them first.
extern "C" void __gcov_dump();
#endif

namespace {

// Written by the handlers; lock-free, so a handler may touch them.
std::atomic<int> first_signal{0};
std::atomic<int> signals_taken{0};

#ifdef _WIN32
constexpr int stop_signals[] = {SIGINT, SIGTERM};
#else
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

void on_stop_signal(int signal_number) {
  int none = 0;
  first_signal.compare_exchange_strong(none, signal_number);
  signals_taken.fetch_add(1);
#ifdef _WIN32
  signal(signal_number, on_stop_signal);  // Windows resets it to SIG_DFL
#endif
}

}  // namespace

void catch_stop_signals() {
  for (const int s : stop_signals) {
#ifdef _WIN32
    signal(s, on_stop_signal);
#else
    // No SA_RESTART: a call that waits on this thread ends with EINTR.
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(s, &action, nullptr);
#endif
  }
}

int stop_signal() { return first_signal.load(); }
int stop_count() { return signals_taken.load(); }

void block_stop_signals(bool on) {
#ifdef _WIN32
  (void)on;
#else
  sigset_t set;
  sigemptyset(&set);
  for (const int s : stop_signals) sigaddset(&set, s);
  pthread_sigmask(on ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
#endif
}

void end_by_stop_signal() {
  const int s = stop_signal();
  signal(s, SIG_DFL);
#ifndef _WIN32
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, s);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
#endif
  // GCOVR_EXCL_START: counted after the counters are written, and raise
  // ends the process
#ifdef SUITE_COVERAGE
  __gcov_dump();
#endif
  raise(s);
  _exit(128 + s);  // where raising it does not end the process
  // GCOVR_EXCL_STOP
}
