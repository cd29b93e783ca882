#include "runner/guard.h"

#include <errno.h>

#include <atomic>

#ifdef __linux__
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

bool guarding = false;

#ifdef __linux__
constexpr int max_links = 40;  // as the kernel follows, then ELOOP

// Whether openat2 is there: unknown until a first call says.  A kernel
// before 5.6, or a filter of system calls, answers ENOSYS.
enum class Openat2 { unknown, present, absent };
std::atomic<Openat2> openat2_state{Openat2::unknown};

// openat2(dir, path, flags, mode, resolve), or -1 with errno ENOSYS where
// the kernel lacks it.
int call_openat2(int dir, const char* path, int flags, unsigned resolve) {
  if (openat2_state.load(std::memory_order_relaxed) == Openat2::absent) {
    errno = ENOSYS;
    return -1;
  }
  open_how how{};
  how.flags = static_cast<__u64>(static_cast<unsigned>(flags));
  how.mode = (flags & O_CREAT) != 0 ? 0666 : 0;
  how.resolve = resolve;
  const long fd = syscall(SYS_openat2, dir, path, &how, sizeof how);
  if (fd < 0 && errno == ENOSYS) {
    openat2_state.store(Openat2::absent, std::memory_order_relaxed);
  }
  return static_cast<int>(fd);
}

// True when only root may have made the entries of the folder `fd`: root
// owns it and neither its group nor others may write in it.
bool only_root_writes(int fd) {
  struct stat st;
  // fstat of an open descriptor does not fail.
  return fstat(fd, &st) == 0 && st.st_uid == 0 &&  // GCOVR_EXCL_BR_LINE
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The folder `path` walked a step at a time from the current folder or
// "/", each step opened from the one before with O_NOFOLLOW.  A link is
// followed only where only root may have made it.
int walk_folder(const char* path, std::string& refused) {
  std::string rest = path;
  if (rest.empty()) {
    errno = ENOENT;
    return -1;
  }
  // GCOVR_EXCL_BR_START: "/" and "." open with O_PATH but for want of a
  // descriptor, of which the runner keeps enough free
  int dir = open(rest[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  int links = 0;
  size_t at = 0;
  while (dir >= 0) {
    // GCOVR_EXCL_BR_STOP
    while (at < rest.size() && rest[at] == '/') at++;
    if (at == rest.size()) return dir;
    size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    const std::string step = rest.substr(at, end - at);
    const int next = openat(dir, step.c_str(),
                            O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next >= 0) {
      close(dir);
      dir = next;
      at = end;
      continue;
    }
    int err = errno;
    struct stat st;
    // A link opened with O_NOFOLLOW and O_DIRECTORY is "not a directory".
    // Should the step have changed since, swapped for a folder or back,
    // it is opened again, as often as a run of links may be long.
    // GCOVR_EXCL_BR_START: a step gone between the two calls, a window no
    // test can hit on purpose
    if (err == ENOTDIR &&
        fstatat(dir, step.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        // GCOVR_EXCL_BR_STOP
        (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode))) {
      char target[4096];
      const ssize_t n = S_ISLNK(st.st_mode) ? readlinkat(dir, step.c_str(),
                                                         target, sizeof target)
                                            : -1;
      if (S_ISLNK(st.st_mode) && !only_root_writes(dir)) {
        refused = step;
        err = ELOOP;
        // GCOVR_EXCL_BR_START: a link's target is at most 4095 bytes
      } else if (++links > max_links ||
                 n == static_cast<ssize_t>(sizeof target)) {
        // GCOVR_EXCL_BR_STOP
        err = ELOOP;
      } else if (n > 0) {
        rest = std::string(target, static_cast<size_t>(n)) + rest.substr(end);
        at = 0;
        if (target[0] == '/') {
          close(dir);
          // GCOVR_EXCL_BR_START: "/" opens, as above
          dir = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
          // GCOVR_EXCL_BR_STOP
        }
        continue;
      } else {
        continue;  // a folder now, or no more a link: the step again
      }
    }
    close(dir);
    errno = err;
    return -1;
  }
  return -1;  // GCOVR_EXCL_LINE: as the open above
}
#endif

}  // namespace

void set_guard(bool on) { guarding = on; }
bool guard_on() { return guarding; }

#ifdef __linux__
int open_guarded_folder(const char* path, std::string& refused) {
  // A path without any link, the common case, in one call.
  const int fd = call_openat2(AT_FDCWD, path, O_PATH | O_DIRECTORY | O_CLOEXEC,
                              RESOLVE_NO_SYMLINKS);
  if (fd >= 0 || (errno != ELOOP && errno != ENOSYS)) return fd;
  return walk_folder(path, refused);
}

bool others_may_write(int fd) { return !only_root_writes(fd); }

int open_guarded_file(int folder_fd, const char* name, int flags) {
  const int fd = call_openat2(folder_fd, name, flags | O_CLOEXEC,
                              RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
  if (fd >= 0 || errno != ENOSYS) return fd;
  // A task file's name is one step, so O_NOFOLLOW refuses every link.
  return openat(folder_fd, name, flags | O_CLOEXEC | O_NOFOLLOW, 0666);
}
#else
int open_guarded_folder(const char*, std::string&) {
  errno = ENOSYS;
  return -1;
}
bool others_may_write(int) { return false; }
int open_guarded_file(int, const char*, int) {
  errno = ENOSYS;
  return -1;
}
#endif
