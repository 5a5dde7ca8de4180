// Timers of the message queue (internal).
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace tarn::win {

// Earliest due time of any timer, or UINT64_MAX.
uint64_t NextTimerDue();
// Fills msg with the first due timer that matches the filter and, when removing, re-arms it.
bool TakeDueTimer(MSG* msg, HWND filter, bool remove);
void KillWindowTimers(HWND hwnd);
void KillAllTimers();

}  // namespace tarn::win
