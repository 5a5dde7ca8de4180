// The print dialog: the printer, the page range, copies and collation, with the choice handed
// back in DEVMODE and DEVNAMES global blocks.
#pragma once

#include <functional>
#include <string>

#include "platform/commdlg/commdlg.h"
#include "platform/print/devmode.h"
#include "platform/win/types.h"

namespace tarn::win {

enum : DWORD {
  PD_ALLPAGES = 0x0, PD_SELECTION = 0x1, PD_PAGENUMS = 0x2, PD_NOSELECTION = 0x4,
  PD_NOPAGENUMS = 0x8, PD_COLLATE = 0x10, PD_PRINTTOFILE = 0x20, PD_RETURNDC = 0x100,
  PD_RETURNDEFAULT = 0x400, PD_ENABLEPRINTHOOK = 0x1000, PD_USEDEVMODECOPIESANDCOLLATE = 0x40000,
};

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HANDLE hDevMode;   // a movable block holding a DEVMODE, or null
  HANDLE hDevNames;  // a movable block holding DEVNAMES and its texts, or null
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPPRINTHOOKPROC lpfnSetupHook;
  const char* lpPrintTemplateName;
  const char* lpSetupTemplateName;
  HANDLE hPrintTemplate;
  HANDLE hSetupTemplate;
};

// Offsets, in bytes from the block's start, of the driver, device and port texts.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;  // 1: the default printer
};

// Runs the dialog modally: the printers, the page range, copies, collation and orientation.
// TRUE when the user confirmed: the blocks then hold the chosen printer and its settings, and
// the flags, range and copies the choice. FALSE when cancelled (nothing changes) or when there
// is no printer (CommDlgExtendedError tells which). PD_ENABLEPRINTHOOK's hook sees the dialog
// window with WM_INITDIALOG first, as the other common dialogs' hooks do.
BOOL PrintDlg(PRINTDLG* pd);
enum : DWORD { PDERR_NODEFAULTPRN = 0x1008, PDERR_PRINTERNOTFOUND = 0x100B };
// The dialog's controls, for hooks.
enum : int {
  PRINTDLG_PRINTERS = 1001, PRINTDLG_ALLPAGES = 1002, PRINTDLG_PAGENUMS = 1003,
  PRINTDLG_FROM = 1004, PRINTDLG_TO = 1005, PRINTDLG_COPIES = 1006, PRINTDLG_COLLATE = 1007,
  PRINTDLG_PORTRAIT = 1008, PRINTDLG_LANDSCAPE = 1009,
};

// Scripted answers (tests, demonstrations without a user): the next PrintDlg calls answer
// in turn, without showing the dialog; each receives the choice the dialog would offer and
// answers whether it is confirmed. The common dialogs' CancelNextDialog also cancels it.
struct PrintDlgChoice {
  std::string device;  // the printer chosen (1252)
  DWORD flags = 0;     // PD_PAGENUMS, PD_SELECTION, PD_COLLATE as chosen
  WORD fromPage = 0, toPage = 0, copies = 1;
  bool landscape = false;
};
using PrintDlgAnswer = std::function<bool(PrintDlgChoice* choice)>;
void QueuePrintDlgAnswer(PrintDlgAnswer answer);
void ClearPrintDlgAnswers();

}  // namespace tarn::win
