// Files dropped from the desktop, handed to the window as WM_DROPFILES with an HDROP.
#include "platform/win/shell.h"

#include <cstring>

#include "platform/shell/shellstate.h"
#include "platform/win/message.h"
#include "platform/win/queue.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// An unknown or already finished handle gives null, which the query functions answer with 0 or
// FALSE.
DropRecord* FindDrop(HDROP drop) {
  auto& d = TheShell().drops;
  auto it = d.find(HandleValue(drop));
  return it == d.end() ? nullptr : &it->second;
}

bool Accepts(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0; }

// The window under the point, or its nearest ancestor within its top level, that takes files.
HWND DropTarget(POINT screenPt) {
  HWND t = WindowFromPoint(screenPt);
  while (t) {
    if (Accepts(t)) return t;
    // A window without WS_CHILD is the top level, so the search stops there instead of going on to
    // whatever GetParent would give.
    if (!(GetWindowLongPtr(t, GWL_STYLE) & WS_CHILD)) return nullptr;
    t = GetParent(t);
  }
  return nullptr;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (!IsWindow(hwnd)) return;
  LONG_PTR ex = GetWindowLongPtr(hwnd, GWL_EXSTYLE);
  LONG_PTR want = accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~LONG_PTR(WS_EX_ACCEPTFILES));
  if (want != ex) SetWindowLongPtr(hwnd, GWL_EXSTYLE, want);
}

void QueueDrop(POINT screenPt, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  HWND target = DropTarget(screenPt);
  if (!target) return;
  DropRecord rec;
  rec.files = paths;
  rec.pt = screenPt;
  ScreenToClient(target, &rec.pt);
  RECT client;
  GetClientRect(target, &client);
  // A drop on the target's frame still counts, but its point lies outside the client area;
  // DragQueryPoint reports this flag.
  rec.inClient = PtInRect(&client, rec.pt) != 0;
  uintptr_t h = NewShellHandle();
  // The record is stored before posting so that the handle in the message can already be resolved.
  // If posting fails, no receiver would call DragFinish, so it is erased at once.
  TheShell().drops[h] = std::move(rec);
  if (!PostMessage(target, WM_DROPFILES, WPARAM(h), 0)) TheShell().drops.erase(h);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  DropRecord* rec = FindDrop(drop);
  if (!rec) return 0;
  // The request for the count must come before the range test, which would answer it with 0.
  if (index == 0xFFFFFFFFu) return UINT(rec->files.size());
  if (index >= rec->files.size()) return 0;
  const std::string& name = rec->files[index];
  if (!buffer) return UINT(name.size());
  if (size == 0) return 0;
  // One byte is kept for the terminator: a 10-byte name with size 8 copies 7 bytes and returns 7.
  size_t n = std::min<size_t>(name.size(), size - 1);
  memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return UINT(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* pt) {
  DropRecord* rec = FindDrop(drop);
  if (!rec) return FALSE;
  if (pt) *pt = rec->pt;
  return rec->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) { TheShell().drops.erase(HandleValue(drop)); }

}  // namespace tarn::win
