// AFL++'s persistent loop for the fuzzing targets, and its stand-in where
// the target is built without AFL++'s compiler: then the loop runs once, on
// the case that standard input holds, so that a finding can be run again
// by hand, as
//   sisval_fuzz brisel "$(mktemp -d)" brisel.sis brisel.val < crash-0.sis

#ifndef FUZZ_AFL_LOOP_H_
#define FUZZ_AFL_LOOP_H_

#include <sys/types.h>
#include <unistd.h>

#ifndef __AFL_FUZZ_TESTCASE_LEN
namespace {
unsigned char replayed_case[1 << 20];
ssize_t replayed_length = -1;

// Reads standard input into replayed_case, the first time only.
bool replay_once() {
  if (replayed_length >= 0) return false;
  replayed_length = 0;
  for (;;) {
    // As unsigned: read takes a size_t on POSIX hosts and an unsigned int
    // on Windows.
    const auto room = static_cast<unsigned>(
        sizeof replayed_case - static_cast<size_t>(replayed_length));
    const ssize_t n = read(STDIN_FILENO, replayed_case + replayed_length, room);
    if (n <= 0) break;
    replayed_length += n;
  }
  return true;
}
}  // namespace
// The names are AFL++'s own.
// NOLINTBEGIN(bugprone-reserved-identifier)
#define __AFL_FUZZ_INIT() static_assert(true)
#define __AFL_INIT() (void)0
#define __AFL_FUZZ_TESTCASE_BUF replayed_case
#define __AFL_FUZZ_TESTCASE_LEN replayed_length
#define __AFL_LOOP(cases) replay_once()
// NOLINTEND(bugprone-reserved-identifier)
#endif

#endif  // FUZZ_AFL_LOOP_H_
