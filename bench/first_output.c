// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

/* Time from fork to the first byte on standard output, over many runs:
 * the start-up of a command as its user sees it. Standard input is
 * /dev/null. Prints the median in milliseconds.
 * Usage: first_output RUNS COMMAND [ARGS...] */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int runs = atoi(argv[1]);
  double* times = malloc(sizeof(double) * (size_t)runs);
  for (int i = 0; i < runs; ++i) {
    int out[2];
    if (pipe(out) != 0) return 1;
    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
      const int in = open("/dev/null", O_RDONLY);
      const int err = open("/dev/null", O_WRONLY);
      dup2(in, 0);
      dup2(out[1], 1);
      dup2(err, 2);
      close(out[0]);
      execv(argv[2], argv + 2);
      _exit(127);
    }
    close(out[1]);
    char byte;
    if (read(out[0], &byte, 1) != 1) return 1;
    times[i] = now() - start;
    char rest[4096];
    while (read(out[0], rest, sizeof rest) > 0) {
    }
    close(out[0]);
    waitpid(child, NULL, 0);
  }
  qsort(times, (size_t)runs, sizeof(double), by_value);
  printf("%.3f\n", times[runs / 2] * 1e3);
  return 0;
}
