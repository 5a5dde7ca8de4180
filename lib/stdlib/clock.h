// The local wall clock behind TIME() and SECONDS().
#pragma once

#include <cstddef>

namespace tarn::stdlib {

// Seconds since local midnight, to the millisecond.
double SecondsOfDay();

// The local time as "hh:mm:ss": writes 8 bytes and a NUL into out (16 bytes); returns 8.
size_t TimeText(char* out);

}  // namespace tarn::stdlib
