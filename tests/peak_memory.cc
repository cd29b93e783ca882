// peak_memory FILE PROGRAM [ARGS...]: runs PROGRAM and writes the largest
// resident set it reached, in KB, to FILE; exits with PROGRAM's status.
//
// A process forked from a large test inherits that test's resident set in
// its own peak; started from this small program, the tool's peak is its own.

#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 126;
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return 126;
  char line[32];
  const int n = snprintf(line, sizeof line, "%ld\n", usage.ru_maxrss);
  const int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, line, static_cast<size_t>(n)) != n) return 126;
  close(fd);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
