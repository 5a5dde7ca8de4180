// The date settings: format and epoch.  Fixed at start-up; nothing in this system changes
// them, but the conversions read them from here.  (Decimals, exact and fixed: vm/settings.h.)
#pragma once

#include <cstdint>

namespace tarn {

inline constexpr int kDateFormatMax = 10;

struct ConversionSettings {
  char dateFormat[kDateFormatMax + 1] = "MM/DD/YY";  // upper-cased
  int dateFormatLength = 8;
};

ConversionSettings& conversionSettings();

// Stores a date format (upper-cased, cut to 10 characters); the epoch year (vm/settings.h).
void SetDateFormat(const char* format);
void SetEpoch(int year);

}  // namespace tarn
