// The checks every common dialog makes of its caller's record before it opens (internal).
#pragma once

#include "platform/commdlg/commondialog.h"
#include "platform/controls/controls.h"

namespace tarn::win {

// False (with the error set) for a missing record, a wrong size, a hook asked for but not
// given, or a template asked for (dialogs here have none).
template <typename Record>
bool CheckRecord(const Record* r, DWORD flags, DWORD hookFlag, DWORD templateFlags,
                 bool hasHook) {
  if (!r) {
    SetCommDlgError(CDERR_INITIALIZATION);
    return false;
  }
  if (r->lStructSize != sizeof(Record)) {
    SetCommDlgError(CDERR_STRUCTSIZE);
    return false;
  }
  if ((flags & hookFlag) && !hasHook) {
    SetCommDlgError(CDERR_NOHOOK);
    return false;
  }
  if (flags & templateFlags) {
    SetCommDlgError(CDERR_NOTEMPLATE);
    return false;
  }
  SetCommDlgError(0);
  return true;
}

template <typename Record>
LPCCHOOKPROC HookOf(const Record* r, DWORD hookFlag) {
  return (r->Flags & hookFlag) ? r->lpfnHook : nullptr;
}

}  // namespace tarn::win
