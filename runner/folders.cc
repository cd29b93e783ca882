#include "runner/folders.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "runner/wake.h"

namespace {

// Takes the next name from the bytes of the block into `name`.  Returns
// false when the block ends before the name does; at the end of the input,
// a last name without its end is a name too.
bool take_folder(FolderReader& reader, std::string& name) {
  if (reader.position == reader.count) {
    if (!reader.at_end || !reader.started) return false;
  } else {
    const char* const first = reader.block + reader.position;
    const auto left = static_cast<size_t>(reader.count - reader.position);
    const auto* const stop =
        static_cast<const char*>(memchr(first, reader.end, left));
    const size_t taken =
        stop != nullptr ? static_cast<size_t>(stop - first) : left;
    const size_t room = max_folder_name + 1 - reader.partial.size();
    reader.partial.append(first, taken < room ? taken : room);
    reader.started = true;
    reader.position += static_cast<int>(taken);
    if (stop == nullptr) return false;
    reader.position++;  // past the end of the name
  }
  name.swap(reader.partial);
  reader.partial.clear();
  reader.started = false;
  return true;
}

// Reads the next block.  Returns read(2)'s result.
ssize_t fill_block(FolderReader& reader) {
  const ssize_t n = read(reader.fd, reader.block, sizeof reader.block);
  if (n >= 0) {
    reader.count = static_cast<int>(n);
    reader.position = 0;
    if (n == 0) reader.at_end = true;
  }
  return n;
}

}  // namespace

FolderList::FolderList(char* const* arguments, int count, int fd, char end)
    : arguments_(arguments), argument_count_(count) {
  reader_.fd = fd;
  reader_.end = end;
}

bool FolderList::next(std::string& folder) {
  if (stopped_.load(std::memory_order_relaxed)) return false;
  if (argument_count_ > 0) {
    const int i = next_argument_.fetch_add(1, std::memory_order_relaxed);
    if (i >= argument_count_) return false;
    folder = arguments_[i];
    return true;
  }
  const std::lock_guard<std::mutex> hold(reading_);
  return next_read(folder);
}

// Preconditions: reading_ held.
bool FolderList::next_read(std::string& folder) {
  for (;;) {
    if (stopped_.load() || error_.load() != 0) return false;
    if (take_folder(reader_, folder)) return true;
    if (reader_.at_end) return false;
    {
      // Looked at again under the lock: a stop() before it finds waiting_
      // false, one after it wakes this thread.
      const std::lock_guard<std::mutex> hold(wait_lock_);
      // GCOVR_EXCL_BR_START: a stop since the look above, a window no test
      // can hit on purpose
      if (stopped_.load()) return false;
      // GCOVR_EXCL_BR_STOP
      waiting_ = true;
#ifndef _WIN32
      reader_thread_ = pthread_self();
#endif
    }
    const ssize_t n = fill_block(reader_);
    const int err = errno;
    {
      const std::lock_guard<std::mutex> hold(wait_lock_);
      waiting_ = false;
    }
    // EINTR: stopped, or another signal; either way the loop looks again.
    if (n < 0 && err != EINTR) error_.store(err);
  }
}

void FolderList::stop() {
  stopped_.store(true);
  const std::lock_guard<std::mutex> hold(wait_lock_);
#ifndef _WIN32
  if (waiting_) wake_thread(reader_thread_);
#endif
}
