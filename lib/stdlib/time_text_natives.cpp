// Times of day as "HH:MM:SS" texts and counts of seconds, the helpers old
// programs time their work with: SECS, TSTRING, ELAPTIME, DAYS, AMPM.
#include <cstdio>
#include <string>

#include "lib/stdlib/arguments.h"
#include "vm/native.h"

namespace tarn::stdlib {
namespace {

constexpr int64_t kDay = 86400;

// "HH:MM:SS" (missing parts count as 0) -> seconds since midnight
int64_t secondsOf(std::string_view t) {
  int64_t parts[3] = {0, 0, 0};
  for (size_t i = 0, part = 0; i < t.size() && part < 3; ++i) {
    if (t[i] == ':') ++part;
    else if (t[i] >= '0' && t[i] <= '9') parts[part] = parts[part] * 10 + (t[i] - '0');
    if (parts[part] > kDay) return 0;  // not a time of day
  }
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

std::string timeText(int64_t secs) {
  if (secs < 0) secs = 0;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(secs / 3600 % 24), int(secs / 60 % 60),
                int(secs % 60));
  return buf;
}

// SECS(cTime) -> seconds since midnight
uint16_t Secs() {
  returnInt(isText(1) ? secondsOf(textArg(1)) : 0);
  return 0;
}

// TSTRING(nSeconds) -> "HH:MM:SS" (hours past a day wrap)
uint16_t TString() {
  returnText(timeText(isNumber(1) ? wholeArg(1) : 0));
  return 0;
}

// ELAPTIME(cStart, cEnd) -> "HH:MM:SS" from start to end, across one midnight
uint16_t ElapTime() {
  int64_t from = isText(1) ? secondsOf(textArg(1)) : 0;
  int64_t to = isText(2) ? secondsOf(textArg(2)) : 0;
  returnText(timeText(to < from ? to + kDay - from : to - from));
  return 0;
}

// DAYS(nSeconds) -> whole days
uint16_t Days() {
  returnInt(isNumber(1) ? wholeArg(1) / kDay : 0);
  return 0;
}

// AMPM(cTime) -> the time on a 12-hour clock: "HH:MM:SS am" | "pm"
uint16_t AmPm() {
  std::string t(isText(1) ? textArg(1) : std::string_view());
  int hour = int(secondsOf(t) / 3600);
  std::string rest = t.size() > 2 ? t.substr(2) : std::string();
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", hour % 12 == 0 ? 12 : hour % 12);
  returnText(buf + rest + (hour >= 12 ? " pm" : " am"));
  return 0;
}

}  // namespace

TARN_MODULE(stdlib_time_text) = {
    {},
    TARN_NATIVE("SECS", Secs),
    TARN_NATIVE("TSTRING", TString),
    TARN_NATIVE("ELAPTIME", ElapTime),
    TARN_NATIVE("DAYS", Days),
    TARN_NATIVE("AMPM", AmPm),
};

}  // namespace tarn::stdlib
