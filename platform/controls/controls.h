// The predefined controls: "Button", "Edit", "ComboBox", "ScrollBar", "SysTreeView32",
// "msctls_progress32", and image lists. Styles, messages, notifications and records keep their
// Win32 values, since xBase code and the GUI library send and read them.
#pragma once

#include "platform/win/constants.h"
#include "platform/win/dialog.h"
#include "platform/controls/listbox.h"
#include "platform/controls/static.h"
#include "platform/win/scrollbars.h"

namespace tarn::win {

// ---- Button ----
constexpr DWORD BS_PUSHBUTTON = 0x0; constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2; constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4; constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6; constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9; constexpr DWORD BS_OWNERDRAW = 0xB;
// The low four bits hold one number, not separate flags, so mask the style and compare for
// equality. BS_AUTORADIOBUTTON (0x9) contains the bit of BS_DEFPUSHBUTTON (0x1), and a plain bit
// test would take one for the other.
constexpr DWORD BS_TYPEMASK = 0xF; constexpr DWORD BS_LEFTTEXT = 0x20;
constexpr DWORD BS_LEFT = 0x100; constexpr DWORD BS_RIGHT = 0x200;
// Centre is both side bits together, 0x100 | 0x200 = 0x300, so check for it before testing left or
// right alone. BS_VCENTER is built the same way from top and bottom.
constexpr DWORD BS_CENTER = 0x300; constexpr DWORD BS_TOP = 0x400;
constexpr DWORD BS_BOTTOM = 0x800; constexpr DWORD BS_VCENTER = 0xC00;
constexpr DWORD BS_PUSHLIKE = 0x1000; constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD BS_NOTIFY = 0x4000; constexpr DWORD BS_FLAT = 0x8000;
enum : UINT {
  BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
  BM_SETSTYLE = 0x00F4,
};
// The check state is a number in the low two bits, while pushed and focus are flags above it. A
// checked button that is pressed and focused reads 1 + 4 + 8 = 13, so mask with 3 before comparing
// the check state.
enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2, BST_PUSHED = 4,
              BST_FOCUS = 8 };
enum : UINT { BN_SETFOCUS = 6, BN_KILLFOCUS = 7 };

// ---- Edit ----
constexpr DWORD ES_LEFT = 0x0; constexpr DWORD ES_CENTER = 0x1; constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4; constexpr DWORD ES_UPPERCASE = 0x8;
constexpr DWORD ES_LOWERCASE = 0x10; constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOVSCROLL = 0x40; constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NOHIDESEL = 0x100; constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000; constexpr DWORD ES_NUMBER = 0x2000;
enum : UINT {
  EM_GETSEL = 0x00B0, EM_GETRECT = 0x00B2, EM_SCROLL = 0x00B5, EM_LINESCROLL = 0x00B6,
  EM_SCROLLCARET = 0x00B7, EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9,
  EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB, EM_LINELENGTH = 0x00C1,
  // EM_LIMITTEXT and EM_SETLIMITTEXT are one message under two names; a switch can list only one
  // of them.
  EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4, EM_LIMITTEXT = 0x00C5, EM_SETLIMITTEXT = 0x00C5,
  EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7, EM_LINEFROMCHAR = 0x00C9, EM_SETPASSWORDCHAR = 0x00CC,
  EM_EMPTYUNDOBUFFER = 0x00CD, EM_GETFIRSTVISIBLELINE = 0x00CE, EM_SETREADONLY = 0x00CF,
  EM_GETPASSWORDCHAR = 0x00D2, EM_SETMARGINS = 0x00D3, EM_GETMARGINS = 0x00D4,
  EM_GETLIMITTEXT = 0x00D5, EM_POSFROMCHAR = 0x00D6, EM_CHARFROMPOS = 0x00D7,
};
// EC_USEFONTINFO has the bits of both margins set, so compare the whole value with it before
// testing the left and right flags.
enum : WPARAM { EC_LEFTMARGIN = 0x1, EC_RIGHTMARGIN = 0x2, EC_USEFONTINFO = 0xFFFF };
// These travel in the high word of WM_COMMAND's wParam, so each value has to fit 16 bits.
enum : UINT {
  EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
  EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602,
};

// ---- ComboBox ----
constexpr DWORD CBS_SIMPLE = 0x1; constexpr DWORD CBS_DROPDOWN = 0x2;
// CBS_DROPDOWNLIST equals CBS_SIMPLE | CBS_DROPDOWN, so the kind is found by masking with 3 and
// comparing. Testing the CBS_DROPDOWN bit alone also matches a drop-down list.
constexpr DWORD CBS_DROPDOWNLIST = 0x3; constexpr DWORD CBS_AUTOHSCROLL = 0x40;
constexpr DWORD CBS_SORT = 0x100; constexpr DWORD CBS_HASSTRINGS = 0x200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x400;
enum : UINT {
  CB_GETEDITSEL = 0x0140, CB_LIMITTEXT = 0x0141, CB_SETEDITSEL = 0x0142, CB_ADDSTRING = 0x0143,
  CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147,
  CB_GETLBTEXT = 0x0148, CB_GETLBTEXTLEN = 0x0149, CB_INSERTSTRING = 0x014A,
  CB_RESETCONTENT = 0x014B, CB_FINDSTRING = 0x014C, CB_SELECTSTRING = 0x014D,
  CB_SETCURSEL = 0x014E, CB_SHOWDROPDOWN = 0x014F, CB_GETITEMDATA = 0x0150,
  CB_SETITEMDATA = 0x0151, CB_GETDROPPEDCONTROLRECT = 0x0152, CB_SETITEMHEIGHT = 0x0153,
  CB_GETITEMHEIGHT = 0x0154, CB_GETDROPPEDSTATE = 0x0157, CB_FINDSTRINGEXACT = 0x0158,
  CB_GETTOPINDEX = 0x015B, CB_SETMINVISIBLE = 0x1701, CB_GETMINVISIBLE = 0x1702,
};
// Negative because 0 is a valid index; test against CB_ERR, not for zero.
constexpr LRESULT CB_ERR = -1;
// Codes are distinct only within one kind of control: CBN_EDITUPDATE and BN_SETFOCUS are both 6. A
// parent has to tell the sender by id or handle before it reads the code.
enum : UINT {
  CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
  CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9,
  CBN_SELENDCANCEL = 10,
};
constexpr DWORD STATE_SYSTEM_PRESSED = 0x8; constexpr DWORD STATE_SYSTEM_INVISIBLE = 0x8000;

struct COMBOBOXINFO {
  // Filled in by default, so a freshly declared record already carries its own size.
  DWORD cbSize = sizeof(COMBOBOXINFO);
  RECT rcItem;
  RECT rcButton;
  DWORD stateButton = 0;
  HWND hwndCombo = nullptr;
  HWND hwndItem = nullptr;
  HWND hwndList = nullptr;
};
BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info);
using GETCOMBOBOXINFOPROC = BOOL (*)(HWND combo, COMBOBOXINFO* info);

// ---- ScrollBar ----
constexpr DWORD SBS_HORZ = 0x0; constexpr DWORD SBS_VERT = 0x1;

// ---- common notifications ----
struct NMHDR {
  // NotifyParent overwrites all three fields, so a sender need only fill the part of its record
  // that follows the header.
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};
// Negative numbers stored as unsigned: with a 32-bit UINT, NM_CLICK is 0xFFFFFFFE. Compare codes
// as UINT, since a widened signed -2 would not match.
enum : UINT {
  NM_CLICK = UINT(-2), NM_DBLCLK = UINT(-3), NM_RETURN = UINT(-4), NM_RCLICK = UINT(-5),
  NM_SETFOCUS = UINT(-7), NM_KILLFOCUS = UINT(-8),
};

// ---- SysTreeView32 ----
struct TreeItemTag;
using HTREEITEM = TreeItemTag*;
// The four TVI_ values are markers, not nodes, and must be compared before a handle is followed.
// The negative number is widened to pointer size, so TVI_ROOT is 0xFFFFFFFFFFFF0000 in a 64-bit
// process.
inline const HTREEITEM TVI_ROOT = HandleFrom<HTREEITEM>(uintptr_t(-0x10000));
inline const HTREEITEM TVI_FIRST = HandleFrom<HTREEITEM>(uintptr_t(-0x0FFFF));
inline const HTREEITEM TVI_LAST = HandleFrom<HTREEITEM>(uintptr_t(-0x0FFFE));
inline const HTREEITEM TVI_SORT = HandleFrom<HTREEITEM>(uintptr_t(-0x0FFFD));

constexpr DWORD TVS_HASBUTTONS = 0x1; constexpr DWORD TVS_HASLINES = 0x2;
constexpr DWORD TVS_LINESATROOT = 0x4; constexpr DWORD TVS_EDITLABELS = 0x8;
constexpr DWORD TVS_SHOWSELALWAYS = 0x20; constexpr DWORD TVS_CHECKBOXES = 0x100;
constexpr DWORD TVS_TRACKSELECT = 0x200; constexpr DWORD TVS_SINGLEEXPAND = 0x400;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
enum : UINT {
  TVM_INSERTITEM = 0x1100, TVM_DELETEITEM = 0x1101, TVM_EXPAND = 0x1102,
  TVM_GETITEMRECT = 0x1104, TVM_GETCOUNT = 0x1105, TVM_GETINDENT = 0x1106,
  TVM_SETINDENT = 0x1107, TVM_GETIMAGELIST = 0x1108, TVM_SETIMAGELIST = 0x1109,
  TVM_GETNEXTITEM = 0x110A, TVM_SELECTITEM = 0x110B, TVM_GETITEM = 0x110C,
  TVM_SETITEM = 0x110D, TVM_EDITLABEL = 0x110E, TVM_GETEDITCONTROL = 0x110F,
  TVM_GETVISIBLECOUNT = 0x1110, TVM_HITTEST = 0x1111, TVM_ENSUREVISIBLE = 0x1114,
  TVM_ENDEDITLABELNOW = 0x1116, TVM_GETITEMHEIGHT = 0x111C, TVM_GETITEMSTATE = 0x1127,
};
// These are alternatives, not flags: TVGN_PARENT (3) is not a mix of next and previous.
enum : WPARAM {
  TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_PREVIOUS = 0x2, TVGN_PARENT = 0x3, TVGN_CHILD = 0x4,
  TVGN_FIRSTVISIBLE = 0x5, TVGN_NEXTVISIBLE = 0x6, TVGN_PREVIOUSVISIBLE = 0x7,
  TVGN_DROPHILITE = 0x8, TVGN_CARET = 0x9, TVGN_LASTVISIBLE = 0xA,
};
// Toggle has the bits of both other actions, so compare for equality; a bit test for TVE_COLLAPSE
// would also catch TVE_TOGGLE.
enum : WPARAM { TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3 };
enum : UINT {
  TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8, TVIF_HANDLE = 0x10,
  TVIF_SELECTEDIMAGE = 0x20, TVIF_CHILDREN = 0x40,
};
enum : UINT {
  TVIS_SELECTED = 0x2, TVIS_BOLD = 0x10, TVIS_EXPANDED = 0x20, TVIS_EXPANDEDONCE = 0x40,
  // Bits 12 to 15 hold a small number, not four flags; shift right by 12 to read it.
  TVIS_STATEIMAGEMASK = 0xF000,
};
// Puts a state image number in its place in the item state: 2 becomes 0x2000. Only 0 to 15 fit,
// since 16 gives 0x10000, outside TVIS_STATEIMAGEMASK. By Win32 convention 0 means no state image,
// so usable images start at 1.
inline constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
enum : WPARAM { TVSIL_NORMAL = 0, TVSIL_STATE = 2 };
enum : UINT {
  TVHT_NOWHERE = 0x1, TVHT_ONITEMICON = 0x2, TVHT_ONITEMLABEL = 0x4, TVHT_ONITEMINDENT = 0x8,
  TVHT_ONITEMBUTTON = 0x10, TVHT_ONITEMRIGHT = 0x20, TVHT_ONITEMSTATEICON = 0x40,
  // A union of icon, label and state icon: 0x2 | 0x4 | 0x40 = 0x46. Indent, button and the space
  // to the right are left out, so test it with a bitwise and, not for equality.
  TVHT_ONITEM = 0x46, TVHT_ABOVE = 0x100, TVHT_BELOW = 0x200, TVHT_TORIGHT = 0x400,
  TVHT_TOLEFT = 0x800,
};
enum : UINT { TVC_UNKNOWN = 0, TVC_BYMOUSE = 1, TVC_BYKEYBOARD = 2 };
// Negative like the NM_ codes, and in a range of their own, so both sets can share the code field
// of one WM_NOTIFY handler.
enum : UINT {
  TVN_SELCHANGING = UINT(-401), TVN_SELCHANGED = UINT(-402), TVN_ITEMEXPANDING = UINT(-405),
  TVN_ITEMEXPANDED = UINT(-406), TVN_DELETEITEM = UINT(-409),
  TVN_BEGINLABELEDIT = UINT(-410), TVN_ENDLABELEDIT = UINT(-411), TVN_KEYDOWN = UINT(-412),
};
// A marker for text that the parent supplies on request. Compare the pointer with it before
// reading any string, as the address is not readable. It is const rather than constexpr because a
// reinterpret_cast cannot appear in a constant expression.
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(intptr_t(-1));

struct TVITEM {
  // TVIF_ bits naming the fields that take part in the call; a field whose bit is clear is not to
  // be relied on.
  UINT mask = 0;
  HTREEITEM hItem = nullptr;
  UINT state = 0;
  // Selects which bits of state count, so one flag can change while the rest stay: state 0 with
  // mask TVIS_BOLD clears bold alone.
  UINT stateMask = 0;
  char* pszText = nullptr;
  // Size of the caller's buffer when text is being fetched, counting the terminating null.
  int cchTextMax = 0;
  int iImage = 0;
  int iSelectedImage = 0;
  int cChildren = 0;
  LPARAM lParam = 0;
};
struct TVINSERTSTRUCT {
  HTREEITEM hParent = nullptr;
  HTREEITEM hInsertAfter = nullptr;
  TVITEM item;
};
struct NMTREEVIEW {
  // The header has to stay the first member, here and in the records below. NotifyParent sends the
  // address of the NMHDR, and the receiver casts it back to the full record once it knows the
  // code.
  NMHDR hdr;
  UINT action = 0;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};
struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;
};
struct TVHITTESTINFO {
  // The caller supplies the point; flags and hItem carry the answer back.
  POINT pt;
  UINT flags = 0;
  HTREEITEM hItem = nullptr;
};

// ---- msctls_progress32 ----
constexpr DWORD PBS_SMOOTH = 0x1; constexpr DWORD PBS_VERTICAL = 0x4;
// Numbers counted from WM_USER have meaning only to the window class that defines them, so send
// these to a progress bar alone.
enum : UINT {
  PBM_SETRANGE = WM_USER + 1, PBM_SETPOS = WM_USER + 2, PBM_DELTAPOS = WM_USER + 3,
  PBM_SETSTEP = WM_USER + 4, PBM_STEPIT = WM_USER + 5, PBM_SETRANGE32 = WM_USER + 6,
  PBM_GETRANGE = WM_USER + 7, PBM_GETPOS = WM_USER + 8, PBM_SETBARCOLOR = WM_USER + 9,
  PBM_SETBKCOLOR = 0x2001,
};
struct PBRANGE {
  int iLow = 0;
  int iHigh = 0;
};

// ---- image lists ----
struct ImageListTag;
using HIMAGELIST = ImageListTag*;
// Bit 0 asks for a mask, and the depth values are the bits per pixel themselves: ILC_COLOR24 is
// 0x18, or 24. A masked 32-bit list is therefore 0x20 | 0x1 = 0x21. ILC_COLORDDB does not follow
// that pattern.
enum : UINT {
  ILC_MASK = 0x1, ILC_COLOR = 0x0, ILC_COLORDDB = 0xFE, ILC_COLOR4 = 0x4, ILC_COLOR8 = 0x8,
  ILC_COLOR16 = 0x10, ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20,
};
// Several names share a value: focus is the 25 blend, while selected and ILD_BLEND are the 50
// blend. A switch cannot list the aliases as separate cases.
enum : UINT {
  ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1, ILD_BLEND25 = 0x2, ILD_FOCUS = 0x2,
  ILD_BLEND50 = 0x4, ILD_SELECTED = 0x4, ILD_BLEND = 0x4, ILD_MASK = 0x10, ILD_IMAGE = 0x20,
};
// An ordinary RGB colour leaves the top byte zero, so neither this nor CLR_DEFAULT can be mistaken
// for one, not even for white, 0x00FFFFFF.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);  // -1 appends
// Index -1 makes the call append, so the result is whatever ImageList_ReplaceIcon reports for the
// new image.
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
  return ImageList_ReplaceIcon(list, -1, icon);
}
BOOL ImageList_Remove(HIMAGELIST list, int index);  // -1 removes every image
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// ---- InitCommonControls ----
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x2; constexpr DWORD ICC_BAR_CLASSES = 0x4;
// ICC_WIN95_CLASSES covers the low eight bits, and so includes the tree view, bar and progress
// flags, but not ICC_STANDARD_CLASSES at 0x4000.
constexpr DWORD ICC_PROGRESS_CLASS = 0x20; constexpr DWORD ICC_WIN95_CLASSES = 0xFF;
constexpr DWORD ICC_STANDARD_CLASSES = 0x4000;
struct INITCOMMONCONTROLSEX {
  DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
  DWORD dwICC = 0;
};
// The classes are always registered; both calls only confirm it.
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

}  // namespace tarn::win
