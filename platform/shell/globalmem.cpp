// Global memory blocks behind small handles, checked on every use.
#include "platform/win/shell.h"

#include "platform/shell/shellstate.h"

namespace tarn::win {

namespace {

// Larger requests than any clipboard text or drop list needs are refused, as Windows does
// when memory runs out.
constexpr size_t kMaxBlock = size_t(256) << 20;

}  // namespace

ShellState& TheShell() {
  static ShellState s;
  return s;
}

uintptr_t NewShellHandle() { return TheShell().nextHandle += 4; }

void ResetShell() {
  ShellState& s = TheShell();
  uintptr_t next = s.nextHandle;
  s = ShellState{};
  s.nextHandle = next;
}

GlobalBlock* FindGlobal(HGLOBAL mem) {
  auto& g = TheShell().globals;
  auto it = g.find(HandleValue(mem));
  return it == g.end() ? nullptr : &it->second;
}

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
  if (bytes > kMaxBlock) return nullptr;
  uintptr_t h = NewShellHandle();
  // Blocks always start zeroed so no stale bytes leak to a reader.
  TheShell().globals[h].bytes.assign(bytes, 0);
  return HandleFrom<HGLOBAL>(h);
}

void* GlobalLock(HGLOBAL mem) {
  GlobalBlock* b = FindGlobal(mem);
  if (!b) return nullptr;
  // A zero-byte block has no memory to lock, as on Windows.
  if (b->bytes.empty()) return nullptr;
  b->locks++;
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  GlobalBlock* b = FindGlobal(mem);
  if (!b || b->locks == 0) return FALSE;
  b->locks--;
  return b->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL mem) {
  GlobalBlock* b = FindGlobal(mem);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  GlobalBlock* b = FindGlobal(mem);
  if (!b || b->clipboardOwned) return mem;
  TheShell().globals.erase(HandleValue(mem));
  return nullptr;
}

}  // namespace tarn::win
