// Browsing for a folder, the item lists it answers with, and the shell allocator that frees them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/constants.h"

namespace tarn::win {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);

// An item list names one file-system folder. Ours holds its path; callers treat it as opaque,
// read it with SHGetPathFromIDList and free it with the shell allocator.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

// The shell allocator: blocks given to the caller (item lists) come from it and go back to it.
class IMalloc {
 public:
  virtual void* Alloc(size_t bytes) = 0;
  virtual void* Realloc(void* block, size_t bytes) = 0;
  virtual void Free(void* block) = 0;
  virtual size_t GetSize(void* block) = 0;  // (size_t)-1 for a null block
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IMalloc() = default;
};
HRESULT SHGetMalloc(IMalloc** out);  // the one allocator, with a reference for the caller
void* CoTaskMemAlloc(size_t bytes);
void CoTaskMemFree(void* block);
// Blocks of the shell allocator not yet freed (a leak check for tests).
size_t ShellBlocksLive();

enum : UINT {
  BIF_RETURNONLYFSDIRS = 0x1, BIF_DONTGOBELOWDOMAIN = 0x2, BIF_STATUSTEXT = 0x4,
  BIF_RETURNFSANCESTORS = 0x8, BIF_EDITBOX = 0x10, BIF_VALIDATE = 0x20,
  BIF_NEWDIALOGSTYLE = 0x40, BIF_USENEWUI = 0x50, BIF_BROWSEINCLUDEURLS = 0x80,
  BIF_UAHINT = 0x100, BIF_NONEWFOLDERBUTTON = 0x200, BIF_NOTRANSLATETARGETS = 0x400,
  BIF_BROWSEFORCOMPUTER = 0x1000, BIF_BROWSEFORPRINTER = 0x2000,
  BIF_BROWSEINCLUDEFILES = 0x4000, BIF_SHAREABLE = 0x8000,
};
// Callback events, and the messages the callback may send the dialog.
enum : UINT { BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2, BFFM_VALIDATEFAILED = 3 };
enum : UINT {
  BFFM_SETSTATUSTEXT = WM_USER + 100,  // lParam: text
  BFFM_ENABLEOK = WM_USER + 101,       // lParam: TRUE or FALSE
  BFFM_SETSELECTION = WM_USER + 102,   // wParam TRUE: lParam is a path; FALSE: an item list
  BFFM_SETOKTEXT = WM_USER + 105,
  BFFM_SETEXPANDED = WM_USER + 106,
};

// Called with BFFM_INITIALIZED once the dialog is ready and BFFM_SELCHANGED (lParam: the item
// list) whenever the selection moves.
using BFFCALLBACK = int (*)(HWND dialog, UINT event, LPARAM lParam, LPARAM data);

struct BROWSEINFO {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;  // null: the file system's root
  char* pszDisplayName = nullptr;    // MAX_PATH characters: the chosen folder's own name
  const char* lpszTitle = nullptr;   // shown above the tree
  UINT ulFlags = 0;
  BFFCALLBACK lpfn = nullptr;
  LPARAM lParam = 0;
  int iImage = 0;
};
// The chosen folder's item list (free it with the shell allocator), or null on cancel.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* bi);
// The folder's path into path (MAX_PATH characters); FALSE for a null or foreign list.
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, char* path);
// An item list for a path (freed with the shell allocator); null when path is empty or too long.
LPITEMIDLIST ILCreateFromPath(const char* path);
void ILFree(LPITEMIDLIST list);

}  // namespace tarn::win
