// Dialog windows of the "#32770" class and the modal loop that runs them: what every common
// dialog (and the print dialog) is built on. The dialog's procedure answers TRUE for a message
// it handled (with DWLP_MSGRESULT as the result) or FALSE to leave it to the dialog's defaults:
// WM_CLOSE as IDCANCEL, DM_GETDEFID/DM_SETDEFID, the 3-D face background.
#pragma once

#include "platform/win/constants.h"

namespace tarn::win {

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

enum : int { DWLP_MSGRESULT = 0, DWLP_DLGPROC = 8, DWLP_USER = 16 };
constexpr int DLGWINDOWEXTRA = 30;
enum : DWORD { DS_3DLOOK = 0x4, DS_SETFONT = 0x40, DS_MODALFRAME = 0x80, DS_CENTER = 0x800 };

// A hidden dialog window owned by owner's top-level window (none when owner is null), with a
// caption, a system menu and a dialog frame around a client area of the given size, centred
// over its owner (or the screen). userData goes to DWLP_USER before any message reaches proc.
HWND CreateDialogWindow(HWND owner, const char* title, int clientWidth, int clientHeight,
                        DLGPROC proc, LONG_PTR userData);

// Sends WM_INITDIALOG (wParam: the first tab stop; lParam: param); a TRUE answer gives that
// control the focus. Modeless dialogs call it, then ShowWindow.
void InitDialog(HWND dialog, LPARAM param);

// Runs a dialog made by CreateDialogWindow modally: InitDialog, the owner disabled while it
// runs, shown, dialog keys through IsDialogMessage, until EndDialog. Then the owner is enabled
// again (before the dialog goes, so it takes the activation back) and the dialog destroyed.
// Returns EndDialog's result, or 0 when the dialog's window went away or the application quit
// (WM_QUIT is posted again for the caller's own loop).
INT_PTR RunModalDialog(HWND dialog, LPARAM initParam);

// Ends the modal loop of a dialog with result; FALSE when dialog is not a running dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The "#32770" class's procedure: the dialog's procedure first, then the dialog's defaults.
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// A child control of a dialog, in the dialog's font; id is its control id.
HWND CreateDialogControl(HWND dialog, const char* className, const char* text, DWORD style,
                         int x, int y, int width, int height, int id, DWORD exStyle = 0);
// The font dialogs draw with (the system's message font).
HFONT DialogFont();

}  // namespace tarn::win
