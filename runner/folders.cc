/*
 * Cuts the bytes of a descriptor into names, one a call, and reads a new block only when the last
 * is used up. The reader carries the unread bytes and any unfinished name between calls.
 */
#include "runner/folders.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

FolderRead read_folder(FolderReader& reader, std::string& name) {
  for (;;) {
    if (reader.position == reader.count) {
      if (reader.at_end) {
        if (!reader.started) return FolderRead::end;
        break;  // a last name without its end
      }
      const ssize_t n = read(reader.fd, reader.block, sizeof reader.block);
      if (n < 0) {
        return errno == EINTR ? FolderRead::interrupted : FolderRead::failed;
      }
      reader.count = static_cast<int>(n);
      reader.position = 0;
      if (n == 0) reader.at_end = true;
      continue;
    }
    const char* const first = reader.block + reader.position;
    const auto left = static_cast<size_t>(reader.count - reader.position);
    const auto* const stop =
        static_cast<const char*>(memchr(first, reader.end, left));
    const size_t taken =
        stop != nullptr ? static_cast<size_t>(stop - first) : left;
    // partial never outgrows the limit, so this cannot wrap. Bytes beyond it are dropped but still
    // stepped over, or they would come back as another name.
    const size_t room = max_folder_name - reader.partial.size();
    reader.partial.append(first, taken < room ? taken : room);
    // Set even when no byte was taken, so an empty line gives an empty name.
    reader.started = true;
    reader.position += static_cast<int>(taken);
    if (stop != nullptr) {
      reader.position++;  // past the end of the name
      break;
    }
  }
  name.swap(reader.partial);
  reader.partial.clear();
  reader.started = false;
  return FolderRead::name;
}
