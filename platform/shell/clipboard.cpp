// The clipboard. CF_TEXT travels to and from the desktop as UTF-8 with LF line ends while SDL
// video runs; otherwise (headless) the clipboard lives in memory only.
#include "platform/win/shell.h"

#include <SDL.h>

#include <cstring>

#include "platform/shell/shellstate.h"
#include "platform/win/window.h"
#include "text/cp1252.h"

namespace tarn::win {

namespace {

bool DesktopClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Erases from the table directly, since GlobalFree refuses blocks the clipboard owns.
void Release(uintptr_t block) {
  auto& g = TheShell().globals;
  g.erase(block);
}

void Clear() {
  auto& s = TheShell();
  for (auto& [format, block] : s.clipboard) Release(block);
  s.clipboard.clear();
}

void Store(UINT format, uintptr_t block) {
  auto& s = TheShell();
  auto it = s.clipboard.find(format);
  // Setting the same block again must not release it: the lines below would then recreate it under
  // its handle with no bytes.
  if (it != s.clipboard.end() && it->second != block) Release(it->second);
  s.clipboard[format] = block;
  s.globals[block].clipboardOwned = true;
}

std::string TextOfBlock(uintptr_t block) {
  GlobalBlock* b = FindGlobal(HandleFrom<HGLOBAL>(block));
  if (!b) return {};
  const char* p = reinterpret_cast<const char*>(b->bytes.data());
  // Text ends at the first zero byte or at the end of the block, so a block without a terminator
  // is not read past its end.
  size_t n = b->bytes.empty() ? 0 : strnlen(p, b->bytes.size());
  return std::string(p ? p : "", n);
}

std::string DesktopFromAnsi(const std::string& ansi) {
  std::string utf8 = Utf8From1252(ansi.data(), ansi.size());
  std::string out;
  for (size_t i = 0; i < utf8.size(); i++) {
    // Only the CR of a CR LF pair is dropped; a lone CR stays.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    out += utf8[i];
  }
  return out;
}

std::string AnsiFromDesktop(const std::string& utf8) {
  std::string ansi = Cp1252FromUtf8(utf8.data(), utf8.size()).bytes;
  std::string out;
  for (size_t i = 0; i < ansi.size(); i++) {
    // An LF that already follows a CR gets no second one: a LF b CR LF c becomes a CR LF b CR LF
    // c.
    if (ansi[i] == '\n' && (i == 0 || ansi[i - 1] != '\r')) out += '\r';
    out += ansi[i];
  }
  return out;
}

// Text another program put on the desktop clipboard replaces ours.
void TakeDesktopText() {
  if (!DesktopClipboard()) return;
  auto& s = TheShell();
  std::string text;
  if (SDL_HasClipboardText()) {
    char* raw = SDL_GetClipboardText();
    if (raw) text = raw;
    SDL_free(raw);
  }
  // desktopText is the last text taken from or given to the desktop. While it matches, the CF_TEXT
  // block stays in place, so handles already returned keep working and our own text is not
  // imported again.
  if (text == s.desktopText) return;
  s.desktopText = text;
  auto it = s.clipboard.find(CF_TEXT);
  // The old block goes even when the desktop now holds no text; blocks of other formats stay.
  if (it != s.clipboard.end()) {
    Release(it->second);
    s.clipboard.erase(it);
  }
  if (text.empty()) return;
  std::string ansi = AnsiFromDesktop(text);
  // The extra byte becomes the terminator, because GlobalAlloc zeroes the block.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, ansi.size() + 1);
  if (!mem) return;
  memcpy(FindGlobal(mem)->bytes.data(), ansi.data(), ansi.size());
  Store(CF_TEXT, HandleValue(mem));
}

void GiveDesktopText() {
  auto& s = TheShell();
  if (!DesktopClipboard()) return;
  auto it = s.clipboard.find(CF_TEXT);
  std::string text;
  if (it != s.clipboard.end()) text = DesktopFromAnsi(TextOfBlock(it->second));
  // With no CF_TEXT block the desktop is given empty text. desktopText changes only on success, so
  // it keeps matching what the desktop was last known to hold.
  if (SDL_SetClipboardText(text.c_str()) == 0) s.desktopText = text;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  auto& s = TheShell();
  if (owner && !IsWindow(owner)) return FALSE;
  // The same owner may open again, which keeps the clipboardChanged mark of the first opening;
  // another owner is refused until CloseClipboard.
  if (s.clipboardOpen) return s.clipboardOpener == owner ? TRUE : FALSE;
  s.clipboardOpen = true;
  s.clipboardOpener = owner;
  s.clipboardChanged = false;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& s = TheShell();
  if (!s.clipboardOpen) return FALSE;
  // Changes reach the desktop once, on closing, rather than at each SetClipboardData.
  if (s.clipboardChanged) GiveDesktopText();
  s.clipboardOpen = false;
  s.clipboardOpener = nullptr;
  s.clipboardChanged = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& s = TheShell();
  if (!s.clipboardOpen) return FALSE;
  Clear();
  s.clipboardChanged = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
  auto& s = TheShell();
  if (!s.clipboardOpen || format == 0) return nullptr;
  // Rendering on request is not offered: a block must come with the call.
  GlobalBlock* b = FindGlobal(mem);
  if (!b) return nullptr;
  // From here the clipboard owns the block: GlobalFree hands the handle back unfreed, and
  // replacing or emptying the format releases it.
  Store(format, HandleValue(mem));
  s.clipboardChanged = true;
  return mem;
}

HANDLE GetClipboardData(UINT format) {
  auto& s = TheShell();
  if (!s.clipboardOpen) return nullptr;
  // Desktop text is fetched only when asked for. The returned handle still belongs to the
  // clipboard and dies when its format is replaced.
  if (format == CF_TEXT) TakeDesktopText();
  auto it = s.clipboard.find(format);
  return it == s.clipboard.end() ? nullptr : HandleFrom<HANDLE>(it->second);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  auto& s = TheShell();
  if (format == CF_TEXT && !s.clipboardOpen) TakeDesktopText();
  return s.clipboard.count(format) ? TRUE : FALSE;
}

}  // namespace tarn::win
