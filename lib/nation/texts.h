// The nation's texts: day and month names and the yes/no letters (code page 1252).
#pragma once

#include <string_view>

namespace tarn {

// "Y/N": the letters a logical shows under the picture symbol Y.
inline constexpr std::string_view kYesNoText = "Y/N";

// n = 1 (Sunday) .. 7 (Saturday); 0 and anything outside give "".
std::string_view DayName(int n);
// n = 1 (January) .. 12; 0 and anything outside give "".
std::string_view MonthName(int n);

}  // namespace tarn
