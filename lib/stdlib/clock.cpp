/*
 * Reads the local wall clock once per call, so the hour, minute, second and millisecond that a
 * caller combines belong to the same instant.
 */
#include "lib/stdlib/clock.h"

#include <cstdio>
#include <ctime>
#include <sys/time.h>

namespace tarn::stdlib {
namespace {

struct LocalClock {
  std::tm tm{};
  int milliseconds = 0;
};

LocalClock localClock() {
  LocalClock c;
  timeval tv{};
  gettimeofday(&tv, nullptr);
  time_t secs = tv.tv_sec;
  localtime_r(&secs, &c.tm);
  // Microseconds are cut, not rounded, so 999999 gives 999 and never 1000.
  c.milliseconds = int(tv.tv_usec / 1000);
  return c;
}

}  // namespace

double SecondsOfDay() {
  LocalClock c = localClock();
  return c.tm.tm_hour * 3600.0 + c.tm.tm_min * 60.0 + c.tm.tm_sec + c.milliseconds / 1000.0;
}

size_t TimeText(char* out) {
  LocalClock c = localClock();
  std::snprintf(out, 16, "%02d:%02d:%02d", c.tm.tm_hour, c.tm.tm_min, c.tm.tm_sec);
  return 8;
}

}  // namespace tarn::stdlib
