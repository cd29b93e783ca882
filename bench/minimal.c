/* The floor of the benchmark: the least a static program does for one run
 * of a task.  Opens minimal.sis, reads one 128-byte block, writes the bytes
 * read to minimal.val, closes both; exits 1 if any call fails, so that a
 * broken baseline cannot pass for a fast one. */
#include <fcntl.h>
#include <unistd.h>

int main(void) {
  char block[128];
  int in = open("minimal.sis", O_RDONLY);
  if (in < 0) return 1;
  ssize_t got = read(in, block, sizeof block);
  if (got < 0 || close(in) != 0) return 1;
  int out = open("minimal.val", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return 1;
  if (write(out, block, (size_t)got) != got || close(out) != 0) return 1;
  return 0;
}
