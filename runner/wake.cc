#include "runner/wake.h"

#include <signal.h>
#include <string.h>

namespace {

// SIGURG: its default action is to be ignored, and no file of a job is a
// socket, so none waits for it.
#ifndef _WIN32
constexpr int wake_signal = SIGURG;

void on_wake(int) {}
#endif

}  // namespace

void install_wake_handler() {
#ifndef _WIN32
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = on_wake;  // no SA_RESTART: the call fails with EINTR
  sigemptyset(&action.sa_mask);
  sigaction(wake_signal, &action, nullptr);
#endif
}

#ifndef _WIN32
void wake_thread(pthread_t thread) { pthread_kill(thread, wake_signal); }
#endif
