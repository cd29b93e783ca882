/* The count arguments of the floors, bench/floor.c and bench/jobs_floor.c:
 * a plain decimal number, no sign, at most some hundred million. */
#ifndef BENCH_PARSE_COUNT_H_
#define BENCH_PARSE_COUNT_H_

/* The decimal number TEXT, or -1 when it is not one. */
static long parse_count(const char* text) {
  long n = 0;
  if (*text == '\0') return -1;
  for (; *text != '\0'; text++) {
    if (*text < '0' || *text > '9' || n > 100000000L) return -1;
    n = n * 10 + (*text - '0');
  }
  return n;
}

#endif /* BENCH_PARSE_COUNT_H_ */
