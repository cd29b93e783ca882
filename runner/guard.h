// The runner's guard, for a run as root over folders that other users
// wrote.  A program alone follows every symbolic link, as documented, and
// run as root it would then write a file that a user's planted link names,
// or read a file only root may read and leave its words in the user's
// folder.  Run as root (effective user 0), the runner follows no link that
// a user other than root could have planted:
//
//   - on the way to a job's folder, a link in a folder that another user
//     may write is refused; a link in a folder that only root may write is
//     followed, as the kernel would;
//   - in a job's folder that another user owns or may write, the task
//     files are opened following no link at all.
//
// Each step of the way is opened from the descriptor of the one before, so
// a folder swapped for a link while a job runs on it is met as what it is
// at the moment it is opened.  Where the kernel has openat2, it resolves a
// path with no link in one call (RESOLVE_NO_SYMLINKS), and a task file
// beneath its folder (RESOLVE_BENEATH as well); where it has not (ENOSYS),
// each step is opened with O_NOFOLLOW and checked.
//
// Linux only: elsewhere the runner is never the guard's.

#ifndef RUNNER_GUARD_H_
#define RUNNER_GUARD_H_

#include <string>

// Sets the guard on for a run as root.  Once, before any job.
void set_guard(bool on);
bool guard_on();

// Opens `path` as a folder, O_PATH, following no link that a user other
// than root could have planted.  Returns the descriptor, or -1 with errno
// set; when a link was refused, `refused` says which, and errno is ELOOP.
int open_guarded_folder(const char* path, std::string& refused);

// True when a user other than root owns the folder `fd` or may write in
// it.  Preconditions: fd is a folder's descriptor.
bool others_may_write(int fd);

// Opens the task file `name` in the folder `folder_fd` with the flags of
// open(2), following no link.  Returns the descriptor, or -1 with errno
// set, ELOOP for a link.
int open_guarded_file(int folder_fd, const char* name, int flags);

#endif  // RUNNER_GUARD_H_
