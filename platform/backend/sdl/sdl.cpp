// SDL2: native windows for visible top-level windows, presented from their retained surfaces,
// and SDL events translated into the layer's raw input.
#include "platform/backend/sdl/sdl.h"

#include <SDL2/SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/connection.h"
#include "platform/win/cursorart.h"
#include "platform/win/iconpixels.h"
#include "platform/win/desktop.h"
#include "platform/win/input.h"
#include "platform/win/menubar.h"
#include "text/cp1252.h"
#include "platform/win/queue.h"
#include "platform/win/message.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::sdl {

using namespace tarn::win;

namespace {

constexpr int kIconSize = 32;
constexpr Uint32 kReconcileMs = 50;  // see the key events in handle()

int VkOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
  switch (k) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_LMENU;
    case SDLK_RALT: return VK_RMENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
  }
  return 0;
}

SDL_SystemCursor SdlCursor(int idc) {
  switch (idc) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZE:
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

// SDL takes at most one window kind; menus and hints are override-redirect kinds that
// need no window manager, other tool windows are utility windows.
Uint32 NativeFlags(const Window& w) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (w.style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
  if (w.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if (w.exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  bool bare = (w.style & WS_POPUP) && w.owner && (w.style & WS_CAPTION) != WS_CAPTION;
  if (w.cls && w.cls->name == kPopupMenuClass) {
    flags |= SDL_WINDOW_POPUP_MENU;
  } else if (bare && (w.exStyle & WS_EX_TOOLWINDOW)) {
    flags |= SDL_WINDOW_TOOLTIP;
  } else if (w.exStyle & WS_EX_TOOLWINDOW) {
    flags |= SDL_WINDOW_UTILITY;
  }
  return flags;
}

// Menus and hints: shown over a form without taking its activation.
bool NeverActive(SDL_Window* native) {
  return native && (SDL_GetWindowFlags(native) & (SDL_WINDOW_POPUP_MENU | SDL_WINDOW_TOOLTIP));
}

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override {
    for (auto& [id, win] : windows_) SDL_DestroyWindow(win);
    for (auto& [id, c] : cursors_) SDL_FreeCursor(c);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  uint64_t now() override { return SDL_GetTicks64(); }

  void pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
  }

  void wait(uint64_t timerDue) override {
    int timeout = -1;
    if (timerDue != UINT64_MAX) {
      uint64_t t = now();
      if (timerDue <= t) return;
      timeout = int(std::min<uint64_t>(timerDue - t, 1u << 30));
    }
    if (connection_ < 0) {
      SDL_WaitEventTimeout(nullptr, timeout);
      return;
    }
    // SDL's own wait has a second connection post wake-ups to its newest window; one that
    // reaches the server after that window is destroyed ends the program with BadWindow.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    pollfd display{connection_, POLLIN, 0};
    poll(&display, 1, timeout);
  }

  SIZE screenSize() override {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {1024, 768};
    return {mode.w, mode.h};
  }

  void windowChanged(HWND hwnd) override {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    bool visible = (w->style & WS_VISIBLE) != 0;
    SDL_Window* native = find(hwnd);
    if (!visible) {
      if (native) {
        SDL_HideWindow(native);
        focusActiveWindow(native);
      }
      return;
    }
    int width = std::max(1, int(w->rect.right - w->rect.left));
    int height = std::max(1, int(w->rect.bottom - w->rect.top));
    if (!native) {
      // Untitled until its surface exists: making one may replace the native window.
      native = SDL_CreateWindow("", w->rect.left, w->rect.top, width, height, NativeFlags(*w));
      if (!native) {
        std::string title = Utf8From1252(w->text.data(), w->text.size());
        SDL_Log("tarn: no native window for \"%s\": %s", title.c_str(), SDL_GetError());
        return;
      }
      windows_[HandleValue(hwnd)] = native;
      ids_[SDL_GetWindowID(native)] = hwnd;
      iconChanged(hwnd);
      SDL_GetWindowSurface(native);
      if (connection_ < 0) connection_ = XConnectionOf(native);
    }
    if ((w = FindWindow(hwnd)) == nullptr) return;
    std::string title = Utf8From1252(w->text.data(), w->text.size());
    SDL_SetWindowTitle(native, title.c_str());
    if (w->style & WS_MINIMIZE) {
      SDL_MinimizeWindow(native);
      return;
    }
    applyTrackLimits(hwnd, native);
    if ((w = FindWindow(hwnd)) == nullptr) return;
    SDL_SetWindowPosition(native, w->rect.left, w->rect.top);
    SDL_SetWindowSize(native, width, height);
    SDL_ShowWindow(native);
  }

  // Without a window manager nobody moves the keyboard focus: an activated window takes it,
  // or keys would go to whatever window X last focused (or nowhere, once that one is hidden).
  void windowRaised(HWND hwnd) override {
    SDL_Window* native = find(hwnd);
    if (!native) return;
    SDL_RaiseWindow(native);
    if (!NeverActive(native) && (SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN)) {
      SDL_SetWindowInputFocus(native);
    }
  }

  void windowDestroyed(HWND hwnd) override {
    SDL_Window* native = find(hwnd);
    if (!native) return;
    ids_.erase(SDL_GetWindowID(native));
    windows_.erase(HandleValue(hwnd));
    SDL_DestroyWindow(native);
  }

  void present(HWND hwnd, cairo_surface_t* pixels) override {
    SDL_Window* native = find(hwnd);
    if (!native) return;
    SDL_Surface* target = SDL_GetWindowSurface(native);
    if (!target) return;
    cairo_surface_flush(pixels);
    int w = std::min(cairo_image_surface_get_width(pixels), target->w);
    int h = std::min(cairo_image_surface_get_height(pixels), target->h);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, cairo_image_surface_get_data(pixels),
                      cairo_image_surface_get_stride(pixels), target->format->format,
                      target->pixels, target->pitch);
    SDL_UpdateWindowSurface(native);
  }

  // _NET_WM_ICON through SDL: the icon drawn on black and on white gives colour and alpha.
  void iconChanged(HWND hwnd) override {
    SDL_Window* native = find(hwnd);
    Window* w = FindWindow(hwnd);
    if (!native || !w) return;
    HICON icon = w->icon[ICON_BIG] ? w->icon[ICON_BIG] : w->icon[ICON_SMALL];
    if (!icon) return;
    std::vector<uint32_t> argb = IconPixels(icon, kIconSize);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), kIconSize, kIconSize, 32,
                                                        kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(native, s);
    SDL_FreeSurface(s);
  }

  void captureChanged(bool captured) override { SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE); }

  // Our own pictures; the desktop's cursor of the same kind if SDL cannot make one.
  void cursorChanged(HCURSOR cursor) override {
    SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
    if (!cursor) return;
    uintptr_t key = HandleValue(cursor);
    auto it = cursors_.find(key);
    if (it == cursors_.end()) {
      SDL_Cursor* made = nullptr;
      if (const CursorPicture* pic = CursorPictureOf(cursor)) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(pic->argb.data()), pic->width, pic->height, 32,
            pic->width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
          made = SDL_CreateColorCursor(s, pic->hotX, pic->hotY);
          SDL_FreeSurface(s);
        }
      }
      if (!made) made = SDL_CreateSystemCursor(SdlCursor(SystemCursorKind(cursor)));
      it = cursors_.emplace(key, made).first;
    }
    if (it->second) SDL_SetCursor(it->second);
  }

  bool hasDisplay() const override { return true; }

  int messageBox(HWND owner, const char* text, const char* caption, UINT type) override {
    static const char* const labels[] = {"Aceptar", "Cancelar", "Anular", "Reintentar",
                                         "Omitir", "S\xED", "No"};
    static const int sets[6][3] = {{IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
                                   {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
    UINT kind = std::min<UINT>(type & 0xF, 5);
    int def = DefaultMessageBoxAnswer(type);
    std::vector<std::string> names;
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int id : sets[kind]) {
      if (!id) continue;
      names.push_back(Utf8From1252(labels[id - 1], strlen(labels[id - 1])));
    }
    size_t n = 0;
    for (int id : sets[kind]) {
      if (!id) continue;
      Uint32 flags = id == def ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
      if (id == IDCANCEL || (kind == 4 && id == IDNO)) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons.push_back({flags, id, names[n++].c_str()});
    }
    std::string t = Utf8From1252(text, strlen(text)), c = Utf8From1252(caption, strlen(caption));
    UINT icon = type & 0xF0;
    SDL_MessageBoxData data{};
    data.flags = icon == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
                 : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                          : SDL_MESSAGEBOX_INFORMATION;
    data.window = find(TopLevelOf(owner));
    data.title = c.c_str();
    data.message = t.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    int answer = def;
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0) answer = def;
    return answer;
  }

 private:
  // The window's WM_GETMINMAXINFO answer bounds what the desktop lets the user drag.
  void applyTrackLimits(HWND hwnd, SDL_Window* native) {
    Window* w = FindWindow(hwnd);
    if (!w || !(w->style & WS_THICKFRAME)) return;
    MINMAXINFO mmi;
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    SDL_SetWindowMinimumSize(native, std::max(1, int(mmi.ptMinTrackSize.x)),
                             std::max(1, int(mmi.ptMinTrackSize.y)));
    SDL_SetWindowMaximumSize(native, std::max(1, int(mmi.ptMaxTrackSize.x)),
                             std::max(1, int(mmi.ptMaxTrackSize.y)));
  }

  // Without a window manager SDL hands the input focus to every window it shows, and X
  // drops the focus altogether when that window goes: menus and hints pass it back.
  void giveFocusBack(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    SDL_Window* popup = find(hwnd);
    SDL_Window* owner = w ? find(TopLevelOf(w->owner)) : nullptr;
    if (!popup || !owner || !(SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN)) return;
    SDL_SetWindowInputFocus(owner);
    SDL_RaiseWindow(popup);
  }

  // X gives nobody the focus once the focused window is unmapped (a closed modal form, a hint
  // that took it): the active window takes it back, or keys would go nowhere.
  void focusActiveWindow(SDL_Window* hidden) {
    SDL_Window* active = find(TopLevelOf(GetActiveWindow()));
    if (!active || active == hidden || NeverActive(active)) return;
    if (SDL_GetWindowFlags(active) & SDL_WINDOW_SHOWN) SDL_SetWindowInputFocus(active);
  }

  SDL_Window* find(HWND hwnd) {
    auto it = windows_.find(HandleValue(hwnd));
    return it == windows_.end() ? nullptr : it->second;
  }

  HWND owner(Uint32 windowId) {
    auto it = ids_.find(windowId);
    return it == ids_.end() ? nullptr : it->second;
  }

  POINT screenPoint(Uint32 windowId, int x, int y) {
    HWND hwnd = owner(windowId);
    Window* w = FindWindow(hwnd);
    if (!w) return {x, y};
    return {w->rect.left + x, w->rect.top + y};
  }

  static MouseButton buttonOf(Uint8 b) {
    return b == SDL_BUTTON_RIGHT ? MouseButton::Right
           : b == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                    : MouseButton::Left;
  }

  void handle(const SDL_Event& e) {
    bool afterFocus = focusGained_;  // nothing came between the focus and this event
    focusGained_ = false;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        QueueMouseMove(screenPoint(e.motion.windowID, e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        QueueMouseButton(buttonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                         screenPoint(e.button.windowID, e.button.x, e.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        int x, y;
        SDL_GetGlobalMouseState(&x, &y);
        QueueMouseWheel(e.wheel.y * 120, {x, y});
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int vk = VkOf(e.key.keysym.sym);
        if (!vk) break;
        std::string chars;
        SDL_Event text;
        // A modifier types nothing: the text queued behind it belongs to the next key.
        bool modifier = vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_LSHIFT ||
                        vk == VK_RSHIFT || vk == VK_LCONTROL || vk == VK_RCONTROL ||
                        vk == VK_LMENU || vk == VK_RMENU || vk == VK_CAPITAL || vk == VK_LWIN ||
                        vk == VK_RWIN || vk == VK_NUMLOCK || vk == VK_SCROLL;
        bool typed = e.type == SDL_KEYDOWN && !modifier &&
                     SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1;
        if (typed) chars = Cp1252FromUtf8(text.text.text, strlen(text.text.text)).bytes;
        SDL_Scancode sc = e.key.keysym.scancode;
        bool extended = sc >= SDL_SCANCODE_INSERT && sc <= SDL_SCANCODE_UP;
        // SDL forgets the keys when a window loses the focus and presses the modifiers still
        // held again as the next one gains it, right behind its focus event (after asking the
        // server, which takes a moment on a busy machine): such presses are keys already down.
        bool held = modifier && e.type == SDL_KEYDOWN && afterFocus &&
                    e.key.timestamp - focusGainedAt_ < kReconcileMs;
        focusGained_ = held;
        QueueKey(vk, e.type == SDL_KEYDOWN, int(sc) & 0xFF, extended, chars, held);
        break;
      }
      case SDL_TEXTINPUT: {
        std::string chars = Cp1252FromUtf8(e.text.text, strlen(e.text.text)).bytes;
        if (chars.empty()) break;
        QueueKey(VK_OEM_102, true, 0, false, chars);
        QueueKey(VK_OEM_102, false, 0, false, "");
        break;
      }
      case SDL_DROPBEGIN: drops_.clear(); break;
      case SDL_DROPFILE:
        if (e.drop.file) {
          drops_.push_back(Cp1252FromUtf8(e.drop.file, strlen(e.drop.file)).bytes);
          SDL_free(e.drop.file);
        }
        break;
      case SDL_DROPCOMPLETE: {
        int x, y;
        SDL_GetGlobalMouseState(&x, &y);
        if (!drops_.empty()) QueueDrop({x, y}, drops_);
        drops_.clear();
        break;
      }
      case SDL_WINDOWEVENT: {
        HWND hwnd = owner(e.window.windowID);
        if (!hwnd) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: NativeCloseRequest(hwnd); break;
          case SDL_WINDOWEVENT_MOVED: NativeMoved(hwnd, e.window.data1, e.window.data2); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            NativeResized(hwnd, e.window.data1, e.window.data2);
            break;
          case SDL_WINDOWEVENT_MINIMIZED: NativeMinimized(hwnd); break;
          case SDL_WINDOWEVENT_RESTORED: NativeRestored(hwnd); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focusGained_ = true;
            focusGainedAt_ = e.window.timestamp;
            if (NeverActive(find(hwnd))) {
              giveFocusBack(hwnd);
            } else {
              NativeFocus(hwnd, true);
            }
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Focus passing to one of our menus or hints leaves the form active.
            if (!NeverActive(SDL_GetKeyboardFocus())) NativeFocus(hwnd, false);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            if (Window* w = FindWindow(hwnd); w && w->surface) present(hwnd, w->surface);
            break;
        }
        break;
      }
    }
  }

  std::unordered_map<uintptr_t, SDL_Window*> windows_;
  std::unordered_map<Uint32, HWND> ids_;
  std::unordered_map<uintptr_t, SDL_Cursor*> cursors_;  // by cursor handle
  std::vector<std::string> drops_;
  int connection_ = -1;  // the X connection, once a native window shows which it is
  bool focusGained_ = false;  // the last event was a window gaining the focus, at focusGainedAt_
  Uint32 focusGainedAt_ = 0;
};

}  // namespace

bool Start() {
  // Signals keep their default meaning; SDL would turn them into an ignored SDL_QUIT.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Our frames are pictures in memory; a GL texture path would rebuild each shown native window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back to drivers that show nothing; without a display that is an error.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool invisible = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
  if (invisible && !getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_StartTextInput();
  // The pointer is wherever it is on the display, not at the default centre: hover and hints
  // must not see a control under a pointer that is elsewhere.
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  InstallBackend(std::make_unique<SdlBackend>());
  QueueMouseMove({x, y});
  return true;
}

}  // namespace tarn::sdl
