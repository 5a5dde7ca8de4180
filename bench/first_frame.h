/* The first-frame report shared by the preloaded SDL hook and the GTK3 window: the monotonic
 * clock and the resident set size at that moment, written to $FIRST_FRAME_REPORT. */
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static inline long FirstFrameRssKb(void) {
  FILE* f = fopen("/proc/self/status", "r");
  char line[256];
  long kb = -1;
  if (!f) return -1;
  while (fgets(line, sizeof line, f))
    if (strncmp(line, "VmRSS:", 6) == 0) kb = strtol(line + 6, NULL, 10);
  fclose(f);
  return kb;
}

static inline void FirstFrameReport(void) {
  struct timespec now;
  const char* path = getenv("FIRST_FRAME_REPORT");
  FILE* out;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (!path || !*path || !(out = fopen(path, "w"))) return;
  fprintf(out, "%lld %ld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec, FirstFrameRssKb());
  fclose(out);
}
