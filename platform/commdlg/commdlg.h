// The common dialogs: font, colour, open and save file, find and replace. Built from the
// platform's own controls; records, flags and error codes keep their Win32 values, since the
// GUI library fills and reads them as xBase code sees them.
#pragma once

#include "platform/win/constants.h"

namespace tarn::win {

constexpr int MAX_PATH = 260;

// Every hook receives the dialog window itself (also for OFN_EXPLORER, where Win32 gives a
// child of it), WM_INITDIALOG with the caller's record in lParam, then the dialog's messages;
// a non-zero answer to any message but WM_INITDIALOG skips the dialog's own handling.
using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCFHOOKPROC = LPCCHOOKPROC;
using LPOFNHOOKPROC = LPCCHOOKPROC;
using LPFRHOOKPROC = LPCCHOOKPROC;

// ---- ChooseFont ----
enum : DWORD {
  CF_SCREENFONTS = 0x1, CF_PRINTERFONTS = 0x2, CF_BOTH = 0x3, CF_SHOWHELP = 0x4,
  CF_ENABLEHOOK = 0x8, CF_ENABLETEMPLATE = 0x10, CF_ENABLETEMPLATEHANDLE = 0x20,
  CF_INITTOLOGFONTSTRUCT = 0x40, CF_USESTYLE = 0x80, CF_EFFECTS = 0x100, CF_APPLY = 0x200,
  CF_ANSIONLY = 0x400, CF_SCRIPTSONLY = 0x400, CF_NOVECTORFONTS = 0x800,
  CF_NOSIMULATIONS = 0x1000, CF_LIMITSIZE = 0x2000, CF_FIXEDPITCHONLY = 0x4000,
  CF_WYSIWYG = 0x8000, CF_FORCEFONTEXIST = 0x10000, CF_SCALABLEONLY = 0x20000,
  CF_TTONLY = 0x40000, CF_NOFACESEL = 0x80000, CF_NOSTYLESEL = 0x100000,
  CF_NOSIZESEL = 0x200000, CF_SELECTSCRIPT = 0x400000, CF_NOSCRIPTSEL = 0x800000,
  CF_NOVERTFONTS = 0x1000000,
};
enum : WORD {
  BOLD_FONTTYPE = 0x100, ITALIC_FONTTYPE = 0x200, REGULAR_FONTTYPE = 0x400,
  SCREEN_FONTTYPE = 0x2000, PRINTER_FONTTYPE = 0x4000, SIMULATED_FONTTYPE = 0x8000,
};

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = nullptr;
  HDC hDC = nullptr;
  LOGFONT* lpLogFont = nullptr;
  int iPointSize = 0;  // tenths of a point, set on return
  DWORD Flags = 0;
  COLORREF rgbColors = 0;  // with CF_EFFECTS: the text colour, in and out
  LPARAM lCustData = 0;
  LPCFHOOKPROC lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
  HINSTANCE hInstance = nullptr;
  char* lpszStyle = nullptr;
  WORD nFontType = 0;
  int nSizeMin = 0;
  int nSizeMax = 0;
};
BOOL ChooseFont(CHOOSEFONT* cf);

// ---- ChooseColor ----
enum : DWORD {
  CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_PREVENTFULLOPEN = 0x4, CC_SHOWHELP = 0x8,
  CC_ENABLEHOOK = 0x10, CC_ENABLETEMPLATE = 0x20, CC_ENABLETEMPLATEHANDLE = 0x40,
  CC_SOLIDCOLOR = 0x80, CC_ANYCOLOR = 0x100,
};

struct CHOOSECOLOR {
  DWORD lStructSize = sizeof(CHOOSECOLOR);
  HWND hwndOwner = nullptr;
  HWND hInstance = nullptr;
  COLORREF rgbResult = 0;
  COLORREF* lpCustColors = nullptr;  // 16 colours, read and written back
  DWORD Flags = 0;
  LPARAM lCustData = 0;
  LPCCHOOKPROC lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};
BOOL ChooseColor(CHOOSECOLOR* cc);

// ---- GetOpenFileName / GetSaveFileName ----
enum : DWORD {
  OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4,
  OFN_NOCHANGEDIR = 0x8, OFN_SHOWHELP = 0x10, OFN_ENABLEHOOK = 0x20,
  OFN_ENABLETEMPLATE = 0x40, OFN_ENABLETEMPLATEHANDLE = 0x80, OFN_NOVALIDATE = 0x100,
  OFN_ALLOWMULTISELECT = 0x200, OFN_EXTENSIONDIFFERENT = 0x400, OFN_PATHMUSTEXIST = 0x800,
  OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000, OFN_SHAREAWARE = 0x4000,
  OFN_NOREADONLYRETURN = 0x8000, OFN_NOTESTFILECREATE = 0x10000,
  OFN_NONETWORKBUTTON = 0x20000, OFN_NOLONGNAMES = 0x40000, OFN_EXPLORER = 0x80000,
  OFN_NODEREFERENCELINKS = 0x100000, OFN_LONGNAMES = 0x200000,
  OFN_ENABLEINCLUDENOTIFY = 0x400000, OFN_ENABLESIZING = 0x800000,
  OFN_DONTADDTORECENT = 0x2000000, OFN_FORCESHOWHIDDEN = 0x10000000,
};

struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  const char* lpstrFilter = nullptr;  // description NUL pattern NUL ... NUL NUL
  char* lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 0;  // 1-based; 0 takes the first pair
  char* lpstrFile = nullptr;  // in: the initial name; out: the chosen path
  DWORD nMaxFile = 0;
  char* lpstrFileTitle = nullptr;
  DWORD nMaxFileTitle = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;
  WORD nFileExtension = 0;  // 0 when the name has no extension
  const char* lpstrDefExt = nullptr;  // appended (after a dot) to a name typed without one
  LPARAM lCustData = 0;
  LPOFNHOOKPROC lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
  void* pvReserved = nullptr;
  DWORD dwReserved = 0;
  DWORD FlagsEx = 0;
};
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);

// ---- FindText / ReplaceText (modeless) ----
enum : DWORD {
  FR_DOWN = 0x1, FR_WHOLEWORD = 0x2, FR_MATCHCASE = 0x4, FR_FINDNEXT = 0x8,
  FR_REPLACE = 0x10, FR_REPLACEALL = 0x20, FR_DIALOGTERM = 0x40, FR_SHOWHELP = 0x80,
  FR_ENABLEHOOK = 0x100, FR_ENABLETEMPLATE = 0x200, FR_NOUPDOWN = 0x400,
  FR_NOMATCHCASE = 0x800, FR_NOWHOLEWORD = 0x1000, FR_ENABLETEMPLATEHANDLE = 0x2000,
  FR_HIDEUPDOWN = 0x4000, FR_HIDEMATCHCASE = 0x8000, FR_HIDEWHOLEWORD = 0x10000,
};
// The owner is told of every action by this registered message, with the record in lParam:
// FR_FINDNEXT, FR_REPLACE or FR_REPLACEALL in Flags, or FR_DIALOGTERM when the dialog closes.
inline constexpr const char* FINDMSGSTRING = "commdlg_FindReplace";
inline constexpr const char* HELPMSGSTRING = "commdlg_help";

struct FINDREPLACE {
  DWORD lStructSize = sizeof(FINDREPLACE);
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  DWORD Flags = 0;
  char* lpstrFindWhat = nullptr;
  char* lpstrReplaceWith = nullptr;
  WORD wFindWhatLen = 0;  // buffer sizes, terminating NUL included
  WORD wReplaceWithLen = 0;
  LPARAM lCustData = 0;
  LPFRHOOKPROC lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};
// Both return the dialog window, which lives until closed, or null (see CommDlgExtendedError).
// The record and its buffers must outlive the dialog. The caller's message loop hands the
// dialog's messages to IsDialogMessage.
HWND FindText(FINDREPLACE* fr);
HWND ReplaceText(FINDREPLACE* fr);

// ---- errors ----
enum : DWORD {
  CDERR_DIALOGFAILURE = 0xFFFF, CDERR_STRUCTSIZE = 0x1, CDERR_INITIALIZATION = 0x2,
  CDERR_NOTEMPLATE = 0x3, CDERR_NOHINSTANCE = 0x4, CDERR_LOADSTRFAILURE = 0x5,
  CDERR_FINDRESFAILURE = 0x6, CDERR_LOADRESFAILURE = 0x7, CDERR_LOCKRESFAILURE = 0x8,
  CDERR_MEMALLOCFAILURE = 0x9, CDERR_MEMLOCKFAILURE = 0xA, CDERR_NOHOOK = 0xB,
  CDERR_REGISTERMSGFAIL = 0xC,
  CFERR_NOFONTS = 0x2001, CFERR_MAXLESSTHANMIN = 0x2002,
  FNERR_SUBCLASSFAILURE = 0x3001, FNERR_INVALIDFILENAME = 0x3002,
  FNERR_BUFFERTOOSMALL = 0x3003,
  FRERR_BUFFERLENGTHZERO = 0x4001,
  CCERR_CHOOSECOLORCODES = 0x5000,
};
// The reason the last common dialog failed; 0 after a confirmation or a plain cancel.
DWORD CommDlgExtendedError();

}  // namespace tarn::win
