/* The floor of the benchmark's job rows: the least a program does to run
 * a tool in many folders, that is the opens, reads, writes and closes each
 * job must do, and nothing else.
 *   jobs_floor THREADS INPUT OUTPUT BYTES < LIST
 * LIST names the folders, one a line.  THREADS threads take the folders in
 * turn; for each, a thread opens the folder (O_PATH, as sisval run does),
 * opens INPUT in it and reads it in 128-byte blocks until a read returns
 * 0, closes it, creates or truncates OUTPUT there, writes BYTES zeros in
 * 128-byte blocks, closes it and closes the folder.  bench/run gives it
 * brisel's file names and the size of its output.  Exits 1 if any call
 * fails or the arguments are wrong, so that a broken floor cannot pass for
 * a fast one. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "parse_count.h"

enum { block_size = 128, max_threads = 1024 };

static char** folders; /* the list, read whole first */
static long folder_count;
static long next_folder; /* taken under `taking` */
static pthread_mutex_t taking = PTHREAD_MUTEX_INITIALIZER;
static const char* input_name;
static const char* output_name;
static long output_bytes;
static int failed; /* set by any thread, read at the end */

/* One job in FOLDER.  Returns 0 on success. */
static int run_job(const char* folder) {
  char block[block_size];
  static const char zeros[block_size];
  ssize_t got;
  long left = output_bytes;
  int dir = open(folder, O_PATH | O_DIRECTORY);
  int in, out;
  if (dir < 0) return -1;
  in = openat(dir, input_name, O_RDONLY);
  if (in < 0) return -1;
  do {
    got = read(in, block, sizeof block);
  } while (got > 0);
  if (close(in) != 0 || got < 0) return -1;
  out = openat(dir, output_name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return -1;
  while (left > 0) {
    size_t size = left < block_size ? (size_t)left : block_size;
    if (write(out, zeros, size) != (ssize_t)size) return -1;
    left -= (long)size;
  }
  if (close(out) != 0) return -1;
  return close(dir);
}

static void* work(void* unused) {
  (void)unused;
  for (;;) {
    long i;
    pthread_mutex_lock(&taking);
    i = next_folder++;
    pthread_mutex_unlock(&taking);
    if (i >= folder_count) return NULL;
    if (run_job(folders[i]) != 0)
      __atomic_store_n(&failed, 1, __ATOMIC_RELAXED);
  }
}

/* Reads standard input's lines into `folders`.  Returns 0 on success. */
static int read_list(void) {
  size_t room = 1024, length = 0;
  char* line = NULL;
  size_t line_room = 0;
  ssize_t n;
  folders = malloc(room * sizeof *folders);
  if (folders == NULL) return -1;
  while ((n = getline(&line, &line_room, stdin)) > 0) {
    if (line[n - 1] == '\n') line[n - 1] = '\0';
    if (length == room) {
      room *= 2;
      folders = realloc(folders, room * sizeof *folders);
      if (folders == NULL) return -1;
    }
    folders[length++] = strdup(line);
  }
  free(line);
  folder_count = (long)length;
  return 0;
}

int main(int argc, char** argv) {
  pthread_t threads[max_threads];
  long thread_count, t;
  if (argc != 5 || (thread_count = parse_count(argv[1])) < 1 ||
      thread_count > max_threads || (output_bytes = parse_count(argv[4])) < 0) {
    return 1;
  }
  input_name = argv[2];
  output_name = argv[3];
  if (read_list() != 0) return 1;
  for (t = 0; t < thread_count; t++) {
    if (pthread_create(&threads[t], NULL, work, NULL) != 0) return 1;
  }
  for (t = 0; t < thread_count; t++) pthread_join(threads[t], NULL);
  return failed;
}
