// The message queue: sending, posting, retrieval, dispatch and timers.
#pragma once

#include "platform/win/constants.h"

namespace tarn::win {

// Declares the Win32-shaped calls a program pumps its messages with: a loop fetches into a MSG
// with GetMessage or PeekMessage, then passes it to TranslateMessage and DispatchMessage, while
// the paint code calls SendMessage directly and uses its result, as for WM_ERASEBKGND.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
UINT RegisterWindowMessage(const char* name);
DWORD GetMessageTime();
DWORD GetMessagePos();
DWORD GetTickCount();
BOOL InSendMessage();

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

}  // namespace tarn::win
