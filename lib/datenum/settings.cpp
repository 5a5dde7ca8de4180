/*
 * Keeps the process-wide date settings in one object built on first use; the setters overwrite it
 * in place, except the epoch, which goes to the runtime settings.
 */
#include "lib/datenum/settings.h"

#include "lib/nation/casetables.h"
#include "vm/settings.h"

namespace tarn {

ConversionSettings& conversionSettings() {
  static ConversionSettings settings;
  return settings;
}

void SetDateFormat(const char* format) {
  ConversionSettings& s = conversionSettings();
  int n = 0;
  for (; format[n] && n < kDateFormatMax; ++n) s.dateFormat[n] = char(ToUpper(uint8_t(format[n])));
  s.dateFormat[n] = 0;
  s.dateFormatLength = n;
}

void SetEpoch(int year) {
  runtimeSettings().epochYear = year;
}

}  // namespace tarn
