// Dialog keys: TAB, the arrows within groups, Enter and Escape, as a modeless dialog's message
// loop hands them to IsDialogMessage; and the control lookups they rely on.
#pragma once

#include "platform/win/constants.h"

namespace tarn::win {

// WM_GETDLGCODE answers.
enum : LRESULT {
  DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
  DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
  DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
  DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000,
};
enum : UINT { DM_GETDEFID = 0x0400, DM_SETDEFID = 0x0401, DC_HASDEFID = 0x534B };
enum : UINT { BN_CLICKED = 0, BM_CLICK = 0x00F5, EM_SETSEL = 0x00B1 };

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
// The next (or previous) visible, enabled WS_TABSTOP control after control, wrapping around;
// controls inside WS_EX_CONTROLPARENT children take part. A null control starts at either end.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) visible, enabled control of control's WS_GROUP group, wrapping.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Claims (translating and dispatching) every message for the dialog or its controls and acts on
// the dialog keys each control does not ask for through WM_GETDLGCODE.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

}  // namespace tarn::win
