// Process priority classes over the scheduler's nice values.  Raising the priority needs
// privileges a user seldom has; the class is remembered either way, as Windows reports it.
#include <sys/resource.h>

#include "platform/win/system.h"

namespace tarn::win {

namespace {
DWORD gPriorityClass = NORMAL_PRIORITY_CLASS;
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(intptr_t(-1));

int niceFor(DWORD cls) {
  switch (cls) {
    case IDLE_PRIORITY_CLASS: return 19;
    case HIGH_PRIORITY_CLASS: return -10;
    case REALTIME_PRIORITY_CLASS: return -20;
    default: return 0;
  }
}
}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL SetPriorityClass(HANDLE process, DWORD cls) {
  if (process != kCurrentProcess) return FALSE;
  if (cls != NORMAL_PRIORITY_CLASS && cls != IDLE_PRIORITY_CLASS && cls != HIGH_PRIORITY_CLASS &&
      cls != REALTIME_PRIORITY_CLASS)
    return FALSE;
  gPriorityClass = cls;
  setpriority(PRIO_PROCESS, 0, niceFor(cls));  // refused raises keep the current nice value
  return TRUE;
}

DWORD GetPriorityClass(HANDLE process) { return process == kCurrentProcess ? gPriorityClass : 0; }

}  // namespace tarn::win
