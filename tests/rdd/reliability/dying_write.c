/* Ends the process right after its k-th write to a table, memo or index file
   (TARN_DIE_AFTER_WRITES=k), as a crash or power cut would.  Loaded with LD_PRELOAD
   by crash.sh. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long limit = -1, count = 0;

static int isDataFile(int fd) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n < 4) return 0;
  path[n] = 0;
  const char* ext = path + n - 4;
  return strcasecmp(ext, ".dbf") == 0 || strcasecmp(ext, ".dbt") == 0 || strcasecmp(ext, ".ntx") == 0;
}

ssize_t write(int fd, const void* buf, size_t len) {
  static ssize_t (*real)(int, const void*, size_t);
  if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  static int counting;
  if (limit < 0) {
    const char* s = getenv("TARN_DIE_AFTER_WRITES");
    limit = s ? atol(s) : 0;
    counting = limit > 0 || getenv("TARN_COUNT_WRITES") != NULL;
  }
  ssize_t r = real(fd, buf, len);
  if (counting && fd > 2 && isDataFile(fd) && ++count == limit) _exit(9);
  return r;
}

/* With TARN_COUNT_WRITES=file, a run that is not ended writes its count of data-file
   writes there as it exits, so that the kill points can be chosen over the whole run. */
__attribute__((destructor)) static void reportCount(void) {
  const char* name = getenv("TARN_COUNT_WRITES");
  if (!name) return;
  FILE* f = fopen(name, "w");
  if (!f) return;
  fprintf(f, "%ld\n", count);
  fclose(f);
}

/* A process that dies keeps what it wrote in the system's cache: flushing to the disk
   changes nothing the check can see, and only slows the runs down. */
int fsync(int fd) { (void)fd; return 0; }
int fdatasync(int fd) { (void)fd; return 0; }
