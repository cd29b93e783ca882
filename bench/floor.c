/* The floor of the benchmark: the least a static program does for one run
 * of a tool on one input, that is the reads and writes every tool must do.
 *   floor INPUT OUTPUT BYTES
 * Opens INPUT, reads it in 128-byte blocks until a read returns 0, closes
 * it; then creates or truncates OUTPUT, writes BYTES bytes to it in 128-byte
 * blocks and closes it.  bench/run gives it the tool's file names and the
 * size of the tool's own output for the same input.  The bytes written are
 * zeros: their values cost nothing, their count and blocks do.  Exits 1 if
 * any call fails or the arguments are wrong, so that a broken floor cannot
 * pass for a fast one. */
#include <fcntl.h>
#include <unistd.h>

#include "parse_count.h"

enum { block_size = 128 }; /* the one buffer of each file */

static char in_block[block_size];  /* the input's buffer */
static char out_block[block_size]; /* the output's buffer, all zeros */

/* Reads the whole of NAME, one block at a time.  Returns 0 on success. */
static int read_all(const char* name) {
  ssize_t got;
  int in = open(name, O_RDONLY);
  if (in < 0) return -1;
  do {
    got = read(in, in_block, sizeof in_block);
  } while (got > 0);
  if (close(in) != 0 || got < 0) return -1;
  return 0;
}

/* Writes BYTES bytes to NAME, one block at a time.  Returns 0 on success. */
static int write_all(const char* name, long bytes) {
  int out = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return -1;
  while (bytes > 0) {
    size_t size = bytes < block_size ? (size_t)bytes : block_size;
    if (write(out, out_block, size) != (ssize_t)size) return -1;
    bytes -= (long)size;
  }
  return close(out);
}

int main(int argc, char** argv) {
  long bytes;
  if (argc != 4 || (bytes = parse_count(argv[3])) < 0) return 1;
  if (read_all(argv[1]) != 0) return 1;
  if (write_all(argv[2], bytes) != 0) return 1;
  return 0;
}
