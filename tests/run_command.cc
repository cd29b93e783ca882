/*
 * Splits a child's run in two: start_command makes the pipes, forks and sets up the child up to
 * exec, and finish_command polls the parent's pipe ends until all are closed, then reaps the
 * child. StartedCommand carries the pid and those ends between the two, with -1 for an end already
 * closed. Both steps need the same Command, as its input is used only in the second. The file
 * helpers stand apart and work on raw bytes.
 */
#include "tests/run_command.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

constexpr unsigned run_limit_seconds = 60;

}  // namespace

Command command_in(const std::string& dir, std::vector<std::string> words,
                   std::string input) {
  Command command;
  command.words = std::move(words);
  command.dir = dir;
  command.input = std::move(input);
  return command;
}

StartedCommand start_command(const Command& command) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
    return {-1, -1, -1, -1};
  std::vector<char*> argv;
  for (const std::string& word : command.words) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // Nothing else of the test reaches the command, so that it starts with
    // standard input, output and error alone, as from a shell.
    for (int fd = 3; fd < 1024; fd++) close(fd);
    for (const int fd : command.inherited) {
      const int null = open("/dev/null", O_RDONLY);
      if (null < 0 || dup2(null, fd) < 0) _exit(127);
      // open takes the lowest free number: for {5} it returns 3, a spare once copied, but for {3}
      // it returns 3 itself, which must stay open.
      if (null != fd) close(null);
    }
    if (!command.input_path.empty()) {
      const int fd = open(command.input_path.c_str(), O_RDONLY);
      if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) _exit(127);
      close(fd);
    }
    if (!command.dir.empty() && chdir(command.dir.c_str()) != 0) _exit(127);
    if (command.descriptor_limit != 0) {
      const rlimit limit{static_cast<rlim_t>(command.descriptor_limit),
                         static_cast<rlim_t>(command.descriptor_limit)};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(127);
    }
    if (command.user >= 0) {
      const auto id = static_cast<uid_t>(command.user);
      // Groups go first, since after setuid the process may no longer change them.
      if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) {
        _exit(127);
      }
    }
    // An ignored SIGPIPE survives exec, and finish_command leaves it ignored in the test process.
    signal(SIGPIPE, SIG_DFL);
    // A pending alarm also survives exec, so SIGALRM ends the command unless it handles or ignores
    // that signal.
    alarm(run_limit_seconds);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held a write end of the outputs, their reads would never see end of file and
  // finish_command would not return.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  return {pid, in[1], out[0], err[0]};
}

CommandRun finish_command(StartedCommand& started, const Command& command) {
  // Feeds the input and drains both outputs at once, so that neither side
  // waits on a full pipe.
  signal(SIGPIPE, SIG_IGN);
  CommandRun run{-1, "", ""};
  // A wait on pid -1 would reap some other child of the test.
  if (started.pid < 0) return run;
  size_t fed = 0;
  if (command.input.empty() && started.input >= 0) {
    close(started.input);
    started.input = -1;
  }
  int open_outputs = 2;
  while (open_outputs > 0 || started.input >= 0) {
    // poll skips a negative descriptor and gives it no events, so closed ends can stay in the
    // array.
    pollfd fds[3] = {{started.output, POLLIN, 0},
                     {started.error, POLLIN, 0},
                     {started.input, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; i++) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char block[4096];
      const ssize_t n = read(fds[i].fd, block, sizeof block);
      if (n <= 0) {
        close(fds[i].fd);
        (i == 0 ? started.output : started.error) = -1;
        open_outputs--;
      } else {
        (i == 0 ? run.standard_output : run.standard_error)
            .append(block, static_cast<size_t>(n));
      }
    }
    if (started.input >= 0 && fds[2].revents != 0) {
      const ssize_t n = write(started.input, command.input.data() + fed,
                              command.input.size() - fed);
      if (n > 0) fed += static_cast<size_t>(n);
      // A command that exits without reading its input makes write fail with EPIPE; that ends the
      // feeding, not the collecting.
      if (n < 0 || fed == command.input.size()) {
        close(started.input);
        started.input = -1;
      }
    }
  }
  waitpid(started.pid, &run.wait_status, 0);
  return run;
}

CommandRun run_command(const Command& command) {
  StartedCommand started = start_command(command);
  return finish_command(started, command);
}

void write_bytes_to(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

std::string file_bytes(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "<none>";
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}
