// Multiple-document windows: the "MDICLIENT" class that holds a frame's child windows, and the
// default procedures of the frame and of its children.  Messages, styles and records keep their
// Win32 values, since the GUI library and xBase code send and read them.
#pragma once

#include "platform/win/constants.h"

namespace tarn::win {

// WM_MDICREATE, WM_MDIDESTROY, WM_MDIRESTORE, WM_MDISETMENU and WM_MDIREFRESHMENU are with
// the other messages.
enum : UINT {
  WM_MDIACTIVATE = 0x0222, WM_MDINEXT = 0x0224, WM_MDIMAXIMIZE = 0x0225, WM_MDITILE = 0x0226,
  WM_MDICASCADE = 0x0227, WM_MDIICONARRANGE = 0x0228, WM_MDIGETACTIVE = 0x0229,
};
enum : WPARAM { MDITILE_VERTICAL = 0, MDITILE_HORIZONTAL = 1, MDITILE_SKIPDISABLED = 2 };
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

// lpCreateParams of the client's CREATESTRUCT.
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu = nullptr;  // the popup that lists the children, or null
  UINT idFirstChild = 0;        // command id of the first child; the others follow
};

// lParam of WM_MDICREATE.
struct MDICREATESTRUCT {
  const char* szClass = nullptr;
  const char* szTitle = nullptr;
  HINSTANCE hOwner = nullptr;
  int x = 0, y = 0, cx = 0, cy = 0;  // CW_USEDEFAULT: the next cascade place and size
  DWORD style = 0;
  LPARAM lParam = 0;
};

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);

// Registers "MDICLIENT" with the other system classes.
void RegisterMdiClientClass();

}  // namespace tarn::win
