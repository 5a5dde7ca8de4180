/*
 * Implements the application object of a GUI program: an unmapped window that owns the forms, the
 * message loop, pointer hover and hints, the disabling of windows around modal forms, and minimise
 * and restore. Create registers the object in guiState() and builds the window, the hint window,
 * the icon and the default font. createForm then makes forms, the first becoming the main form,
 * and run() pumps messages until terminated is set or an unwind is pending. HandleMessage takes
 * one message through PumpOne, or calls Idle when the queue is empty; Idle updates hover and hints
 * and then sleeps. xBase handlers can free controls and forms while these methods run, so handles
 * and objects are tested again after many of the calls.
 */
#include "gui/core/application.h"

#include <cstring>
#include <string>
#include <vector>

#include "gui/core/font.h"
#include "gui/core/form.h"
#include "gui/core/guierror.h"
#include "gui/core/guistate.h"
#include "gui/core/image.h"
#include "gui/core/screen.h"
#include "gui/core/wincontrol.h"
#include "image/module.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headless.h"
#include "platform/win.h"

#include <cstdlib>
#include "vm/array.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn::gui {

using namespace win;

namespace {
// WindowProc posts these two to itself, so that OnActivate and OnDeactivate run from the message
// loop and not inside WM_ACTIVATEAPP. Both lie in the WM_APP range, 0x8000 to 0xBFFF, which
// Windows leaves to programs.
constexpr UINT kActivateMessage = 0xB000;
constexpr UINT kDeactivateMessage = 0xB001;
// One timer id on the application window: SetHintText starts it, WindowProc recognises it, and
// CancelHint, ShowHintWindow and Destroy stop it.
constexpr UINT_PTR kHintTimer = 1;
}  // namespace

// --- THintWindow -----------------------------------------------------------------------------

class THintWindow : public TWinControl {
 public:
  THintWindow() { className = "THintWindow"; }
  void CreateParams(CreateParamsData* p) override {
    TWinControl::CreateParams(p);
    p->style = WS_POPUP | WS_BORDER;
    p->exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // CS_SAVEBITS lets the system keep the pixels under the small popup, so the windows beneath
    // need not repaint when it goes away.
    p->windowClass.style |= CS_SAVEBITS;
    // owned by the application window: a display shows it as a tooltip that never takes focus
    p->parent = guiState().application ? guiState().application->window : nullptr;
  }
  // Handles mouse activation and painting itself and leaves the rest to TWinControl. The text
  // painted is the caption that ShowHintWindow set just before showing the window.
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;  // never takes focus or activation
    if (msg != WM_PAINT || !hwnd) return TWinControl::Perform(msg, wParam, lParam);
    RECT client{};
    ::tarn::win::GetClientRect(hwnd, &client);
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    FillRect(dc, &client, brushHandle());
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    SetBkMode(dc, TRANSPARENT);
    // Must be the font and the wrapping flags ShowHintWindow measures with, or the text would not
    // fit the window. The inset of 3 pixels at the left and top is half of the 6 added there to
    // each dimension.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r = client;
    r.left += 3;
    r.top += 3;
    std::string text = caption();
    DrawText(dc, text.c_str(), int(text.size()), &r, DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
    return 0;
  }
};

// --- TApplication ------------------------------------------------------------------------------

TApplication::TApplication() { className = "TApplication"; }

// Null until the first Create and again after that object's Destroy.
TObject* TApplication::Singleton() { return guiState().application; }

// Sets the version flags from the system's answer; if the call fails they keep their values.
// Version 6.1 on a workstation sets is7 and version6, while 6.1 on a server sets version6 but
// neither is7 nor is2012. The 5.x flags do not look at the product type.
void TApplication::readVersion() {
  OSVERSIONINFOEX v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionEx(&v)) return;
  bool ws = v.wProductType == VER_NT_WORKSTATION;
  isNT = v.dwPlatformId == VER_PLATFORM_WIN32_NT;
  is2000 = v.dwMajorVersion == 5 && v.dwMinorVersion == 0;
  isXP = v.dwMajorVersion == 5 && v.dwMinorVersion == 1;
  is2003 = v.dwMajorVersion == 5 && v.dwMinorVersion == 2;
  isVista = v.dwMajorVersion == 6 && v.dwMinorVersion == 0 && ws;
  is2008 = v.dwMajorVersion == 6 && v.dwMinorVersion == 0 && !ws;
  is7 = v.dwMajorVersion == 6 && v.dwMinorVersion == 1 && ws;
  // Minor versions from 2 upwards count, so 6.3 on a workstation also sets is8, and on a server
  // is2012.
  is8 = v.dwMajorVersion == 6 && v.dwMinorVersion >= 2 && ws;
  is2012 = v.dwMajorVersion == 6 && v.dwMinorVersion >= 2 && !ws;
  version6 = v.dwMajorVersion >= 6;
}

namespace {

// The program path, however long: ask again with a larger buffer until it fits.
std::string modulePath() {
  std::string path(256, '\0');
  for (;;) {
    DWORD n = GetModuleFileName(nullptr, path.data(), DWORD(path.size()));
    // A path that does not fit is cut and the buffer size is returned, so only a smaller result is
    // complete. A path of 300 characters returns 256 at first, then 300 from the buffer of 512. A
    // failed call returns 0 and gives an empty path.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// DEMO.EXE gives Demo: the file name up to its first point, lower case after the first letter.
std::string titleFrom(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Cuts at the first point, not the last: /bin/MY.APP.EXE gives MY, then My. With no point, find
  // returns npos and substr keeps the whole name.
  name = name.substr(0, name.find('.'));
  // The size test keeps size() - 1 from wrapping round on an empty name.
  if (name.size() > 1) CharLowerBuff(name.data() + 1, DWORD(name.size() - 1));
  return name;
}

}  // namespace

// Registers the window class if this instance does not have it yet, then creates the window.
// Either failure raises a GUI error and returns; a failed registration leaves window untouched, a
// failed creation leaves it null, and other methods test it before use.
void TApplication::makeWindow() {
  WNDCLASS existing{};
  if (!GetClassInfo(guiState().instance, "TApplication", &existing)) {
    WNDCLASS wc{};
    // The class itself uses DefWindowProc; WindowProc is installed on the finished window below.
    // Messages sent during CreateWindowEx therefore never reach an object whose window field is
    // not set yet.
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = guiState().instance;
    wc.lpszClassName = "TApplication";
    if (!RegisterClass(&wc)) {
      RaiseGuiErrorDeep(GUI_ERROR_REGISTER_CLASS, "TApplication");
      return;
    }
  }
  int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  // Zero by zero pixels at the middle of the screen: 1920 by 1080 gives position 960, 540.
  window = CreateWindowEx(0, "TApplication", title.c_str(),
                          WS_POPUPWINDOW | WS_CLIPSIBLINGS | WS_DLGFRAME | WS_MINIMIZEBOX, cx / 2,
                          cy / 2, 0, 0, nullptr, nullptr, guiState().instance, nullptr);
  if (!window) {
    RaiseGuiErrorDeep(GUI_ERROR_CREATE_WINDOW, "TApplication");
    return;
  }
  // The object pointer goes in before the procedure that reads it.
  SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TApplication::WindowProc));
}

// Forms without an icon of their own show the application's.
static void refreshFormIcons() {
  TScreen* screen = guiState().screen;
  if (!screen) return;
  for (int32_t i = 0; i < screen->formCount(); ++i)
    if (TForm* f = screen->formAt(i)) f->refreshIcon();
}

TIcon* TApplication::iconObject() const { return icon_.get(); }

// The steps depend on each other: the path can supply the title, the title is the window's text,
// and the hint window takes the application window as its parent when its own parameters are made.
void TApplication::Create(TOwnedObject* owner) {
  TOwnedObject::Create(owner);
  // The first application object created stays the shared one; a later one does not replace it.
  if (!guiState().application) guiState().application = this;
  readVersion();
  exeName = modulePath();
  // a script run by `tarn run` is its own program: its name gives the title
  title = titleFrom(programArgc() > 0 && programArgv()[0] ? programArgv()[0] : exeName);
  makeWindow();
  auto* hint = new THintWindow();
  hint->Create(this);
  hint->color = hintColor;
  hint->parentColor = false;
  hint->visible = false;
  hintWindow = hint;
  if (TIcon* icon = NewGraphic<TIcon>()) {
    icon_ = icon;
    // Any change to this icon must reach the forms that show it in place of their own, so the hook
    // refreshes them.
    icon->setChangeHook([](void*, TGraphic*) { refreshFormIcons(); }, nullptr);
  }
  defaultFont_ = NewGraphic<TFont>();  // made before it exists: it starts from the built-in font
  // The system gives the same number to whoever registers this name, which is how the find and
  // replace dialogs report to WindowProc. The result is 0 on failure.
  findMessage = RegisterWindowMessage("commdlg_FindReplace");
}

TFont* TApplication::defaultFont() const { return defaultFont_.get(); }

void TApplication::Destroy() {
  if (TIcon* icon = icon_.get()) {
    // The hook is removed first so that freeing the icon cannot set off a refresh of the forms.
    icon->setChangeHook(nullptr, nullptr);
    icon->Free();
  }
  icon_ = nullptr;
  if (TFont* f = defaultFont_.get()) f->Free();
  defaultFont_ = nullptr;
  // Needs hintWindow and window, so it comes before both are cleared.
  CancelHint();
  hintWindow = nullptr;  // owned: freed with the other components
  if (window) {
    QuitHelp();
    KillTimer(window, kHintTimer);
    // DestroyWindow sends messages straight into WindowProc. With the pointer cleared they go to
    // DefWindowProc and do not touch an object that is being taken apart.
    SetWindowLongPtr(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    window = nullptr;
  }
  for (Event* e : {&onActivate, &onDeactivate, &onHelp, &onMinimize, &onRestore, &onShowHint}) e->clear();
  disabled_.clear();
  TOwnedObject::Destroy();
  // Cleared after the owned components are destroyed, so they can still reach the application
  // while they go. A second application object leaves the shared pointer alone.
  if (guiState().application == this) guiState().application = nullptr;
}

// Finds the object through the window's user data; without one the message gets default handling.
// Cases that return 0 are finished here, those that break also go on to DefWindowProc.
LRESULT TApplication::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!app) return DefWindowProc(hwnd, msg, wParam, lParam);
  // The test of msg matters when the registration failed: findMessage is then 0 and would match
  // WM_NULL.
  if (msg == app->findMessage && msg) {
    app->RouteFindReplace(lParam);
    return 1;
  }
  switch (msg) {
    case WM_SETFOCUS:
      app->FocusFirstForm(nullptr);
      break;
    // Closing the application means closing its main form. Returning 0 keeps DefWindowProc from
    // destroying the application window.
    case WM_CLOSE:
      if (TForm* f = app->mainForm.get()) f->Close();
      return 0;
    // The active flag filters repeats, so each real change posts one message. It is set before the
    // focus moves, and Idle reads it to decide whether hints may start.
    case WM_ACTIVATEAPP:
      if (wParam && !app->active) {
        app->active = true;
        app->FocusFirstForm(nullptr);
        PostMessage(hwnd, kActivateMessage, 0, 0);
      } else if (!wParam && app->active) {
        app->active = false;
        PostMessage(hwnd, kDeactivateMessage, 0, 0);
      }
      break;
    case kActivateMessage:
      EventCall(app->onActivate, app).run();
      return 0;
    case kDeactivateMessage:
      EventCall(app->onDeactivate, app).run();
      return 0;
    case WM_TIMER:
      if (wParam == kHintTimer) {
        app->ShowHintWindow();
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam for itself, so they are masked off: 0xF022
      // still compares equal to SC_MINIMIZE, 0xF020.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        app->minimize();
        return 0;
      }
      if ((wParam & 0xFFF0) == SC_RESTORE) {
        app->restore();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// --- the loop -------------------------------------------------------------------------------------

bool TApplication::PumpOne() {
  // Returns true when a message was taken, even if it was WM_QUIT or the hook consumed it, and
  // false only for an empty queue. HandleMessage relies on this to know when to go idle.
  MSG msg{};
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    // WM_QUIT only sets the flag; the loops that test it end by themselves.
    terminated = true;
    return true;
  }
  // The hook sees the message before translation, and by returning true keeps it from being
  // dispatched.
  if (messageHook && messageHook(messageHookContext, &msg)) return true;
  TranslateMessage(&msg);
  DispatchMessage(&msg);
  return true;
}

void TApplication::HandleMessage() {
  if (!PumpOne()) Idle();
}

// TARN_SNAPSHOT=file.png: the headless frame of the first shown form, once its loop is idle.
void TApplication::snapshotOnce() {
  if (snapshotDone_) return;
  TForm* f = mainForm.get();
  if (!f || !f->hwnd || !IsWindowVisible(f->hwnd)) return;
  // Set before the path is looked up, so the work is done at most once, also when no snapshot was
  // asked for.
  snapshotDone_ = true;
  const char* path = std::getenv("TARN_SNAPSHOT");
  if (!path || !*path || DisplayInstalled()) return;
  headless::SnapshotWindow(f->hwnd, path);
}

// Runs when the queue is empty. It sends leave and enter to the controls the pointer moved
// between, starts or cancels the hint, and then waits, unless a loop has a reason to look at its
// state again.
void TApplication::Idle() {
  snapshotOnce();
  POINT pt{};
  GetCursorPos(&pt);
  TBaseControl* under = ControlAt(pt);
  if (under && (under->state & STATE_NO_HOVER)) under = nullptr;
  if (under != hoverControl.get()) {
    // MouseLeave and MouseEnter run program code. The old control is held weakly because it may be
    // gone, and hoverControl is updated first so that nested calls see the new state.
    Weak<TBaseControl> old = hoverControl.get();
    hoverControl = under;
    if (TBaseControl* o = old.get()) o->MouseLeave();
    if (under && IsAlive(under, under->serial())) under->MouseEnter();
  }
  // Looked up again because the handlers may have moved or freed controls. This time
  // STATE_NO_HOVER is not applied, so a control that ignores hover can still show a hint.
  under = ControlAt(pt);
  if (!under) {
    // off every control (the pointer may have moved onto the hint itself): no hint shows
    if (hintControl || hintTimerOn) CancelHint();
    if (!hintText.empty()) SetHintText("");
  } else if (under != hintControl.get() && active) {
    // CancelHint clears hintControl, so it must run before the new control is stored; SetHintText
    // in turn needs hintControl to start the timer.
    CancelHint();
    hintControl = under;
    SetHintText(under->longHint());
  }
  // an idle handler may have ended the loop: then there is nothing to wait for
  if (terminated || UnwindPending()) return;
  // A modal form that already has a result must not wait for another message: returning lets its
  // loop notice the result at once.
  TScreen* s = guiState().screen;
  for (int32_t i = 0; s && i < s->formCount(); ++i)
    if (s->formAt(i)->isModal() && s->formAt(i)->modalResult != 0) return;
  WaitMessage();
}

// Empties the queue without going idle, so it never blocks and does not update hover or hints. It
// stops early on termination or a pending unwind.
void TApplication::ProcessMessages() {
  while (!terminated && !UnwindPending() && PumpOne()) {
  }
}

// Asks the forms in screen order which of them holds the window under the point. A control that
// ControlAtPos finds inside that window wins over the window's own control. Null when no form
// knows the window.
TBaseControl* TApplication::ControlAt(POINT pt) {
  HWND h = WindowFromPoint(pt);
  if (!h) return nullptr;
  TScreen* s = guiState().screen;
  for (int32_t i = 0; s && i < s->formCount(); ++i) {
    if (TWinControl* c = s->formAt(i)->FindControl(h)) {
      if (TBaseControl* inner = c->ControlAtPos(pt, false)) return inner;
      return c;
    }
  }
  return nullptr;
}

// --- hints ------------------------------------------------------------------------------------------

void TApplication::CancelHint() {
  // Stops the timer, hides the hint without moving or activating it, and forgets the control.
  // hintText stays as it is, which is why Idle clears it separately. Calling this with no hint
  // showing does no harm.
  if (window && hintTimerOn) KillTimer(window, kHintTimer);
  hintTimerOn = false;
  if (hintWindow && hintWindow->hwnd)
    SetWindowPos(hintWindow->hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  hintControl = nullptr;
}

// Stores the long hint, reports it through OnShowHint and starts the pause before the popup. The
// fields are read after the handler has run, so its changes count. An empty text or no hint
// control cancels the hint instead.
void TApplication::SetHintText(const std::string& text) {
  hintText = text;
  EventCall(onShowHint).text(text).run();
  if (!hintText.empty() && hintControl.get() && window) {
    SetTimer(window, kHintTimer, UINT(hintPause), nullptr);
    hintTimerOn = true;
  } else {
    CancelHint();
  }
}

// Called when the hint timer fires. The popup shows the control's short hint, whereas the long
// hint started the timer.
void TApplication::ShowHintWindow() {
  TBaseControl* control = hintControl.get();
  std::string text = control ? control->shortHint() : "";
  if (text.empty() || !hintWindow) return;
  // A window timer repeats until it is killed; stopping it here shows the hint once per pause.
  if (window) KillTimer(window, kHintTimer);
  hintTimerOn = false;
  if (!hintWindow->HandleNeeded()) return;
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // DT_CALCRECT draws nothing: it wraps at the screen width and shrinks the rectangle to the text.
  // A text of 100 by 13 gives a window of 106 by 19 below.
  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  DrawText(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  hintWindow->SetText(text);
  POINT pt{};
  GetCursorPos(&pt);
  ICONINFO info{};
  int hot = 0;
  if (GetIconInfo(GetCursor(), &info)) {
    hot = int(info.yHotspot);
    // GetIconInfo makes copies of the bitmaps that the caller must delete, or each hint would leak
    // them.
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
  // Places the hint just under the pointer's image: at y 200, with a cursor height of 32 and a hot
  // spot 10 down, it starts at 222.
  SetWindowPos(hintWindow->hwnd, HWND_TOPMOST, pt.x, pt.y + GetSystemMetrics(SM_CYCURSOR) - hot,
               r.right - r.left + 6, r.bottom - r.top + 6, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// --- modal support --------------------------------------------------------------------------------

namespace {
struct DisableContext {
  std::vector<HWND>* list;
  HWND except;
};

// Records only the windows it disables itself, so one the program had already disabled is not
// added by this pass. Returning TRUE continues the enumeration.
BOOL disableWindow(HWND hwnd, LPARAM lParam) {
  auto* ctx = reinterpret_cast<DisableContext*>(lParam);
  if (hwnd != ctx->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    ctx->list->push_back(hwnd);
  }
  return TRUE;
}
}  // namespace

// Disables the visible windows of this thread other than except, and pushes the list on a stack.
// Each call needs one EnableTaskWindows, in reverse order, so modal forms can nest.
void TApplication::DisableTaskWindows(HWND except) {
  // A drag or other captured operation would go on in a window about to be disabled, so it is told
  // to stop first.
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  CancelHint();
  // The active window always takes the first place, even when null, because EnableTaskWindows
  // raises it again. It may appear a second time, and enabling it twice has no further effect.
  std::vector<HWND> list{GetActiveWindow()};
  DisableContext ctx{&list, except};
  EnumThreadWindows(GetCurrentThreadId(), disableWindow, reinterpret_cast<LPARAM>(&ctx));
  disabled_.push_back(std::move(list));
}

void TApplication::EnableTaskWindows() {
  if (disabled_.empty()) return;
  // The list leaves the stack before any window is enabled, since the messages sent by that may
  // lead to another modal form. Without a matching DisableTaskWindows nothing happens.
  std::vector<HWND> list = std::move(disabled_.back());
  disabled_.pop_back();
  for (HWND h : list)
    if (h && IsWindow(h)) EnableWindow(h, TRUE);
  // front() is valid because DisableTaskWindows starts each list with one entry.
  HWND first = list.front();
  if (first && IsWindow(first) && IsWindowVisible(first))
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Ends a press that began before the modal form came up. The position -1 packs x and y as -1
  // each, just outside the control's client area.
  if (TWinControl* c = capturedControl.get(); c && c->hwnd) PostMessage(c->hwnd, WM_LBUTTONUP, 0, -1);
}

// Gives the focus to the first form in screen order that is visible, enabled and not except; with
// none, the focus stays where it is.
void TApplication::FocusFirstForm(TForm* except) {
  TScreen* s = guiState().screen;
  for (int32_t i = 0; s && i < s->formCount(); ++i) {
    TForm* f = s->formAt(i);
    if (f == except || !f->visible || !f->enabled) continue;
    f->RequestFocus();
    return;
  }
}

void TApplication::UpdateVisibility() {
  // the application window stays unmapped: it only owns the forms
}

// Clears the references the application keeps to this control. For the hint, CancelHint also stops
// the timer, which would otherwise fire for it.
void TApplication::ForgetControl(TBaseControl* control) {
  if (hintControl == control) CancelHint();
  if (hoverControl == control) hoverControl = nullptr;
  if (capturedControl.get() == control) capturedControl = nullptr;
  if (currentControl.get() == control) currentControl = nullptr;
}

void TApplication::PopupAt(TObject* menu, TWinControl* owner, POINT pt) {
  if (menuHooks().popup) menuHooks().popup(menu, owner, pt);
}

void TApplication::ShowCursorOf(TBaseControl* control) {
  if (TScreen* s = guiState().screen) {
    s->ShowCursor(control ? control->cursorId : 0);
    return;
  }
  // With no screen object, cursor id -1 hides the pointer and other ids show the plain arrow.
  SetCursor(control && control->cursorId == -1 ? nullptr : LoadCursor(nullptr, IDC_ARROW));
}

// --- xBase methods ----------------------------------------------------------------------------------

uint16_t TApplication::createForm() {
  // Takes the new object and, by reference, the variable to receive it. Create and OnCreate run
  // xBase code that may free the object, so it is checked by serial number after each. A nonzero
  // status is handed straight back to the caller.
  TObject* object = ObjectParam(1);
  if (!object || ParamCount() < 2) return 0;
  Item formItem = object->selfOrNil();
  uint64_t serial = object->serial();
  uint16_t status = MessageCall(object, "Create").arg(selfOrNil()).run();
  if (status) return status;
  if (!IsAlive(object, serial)) return 0;
  // the form to the caller's variable, through the reference
  push(formItem);
  // Stored before OnCreate runs, so the handler can already use the form through the caller's
  // variable.
  StoreTop(2);
  if (object->is(KIND_FORM)) {
    auto* f = static_cast<TForm*>(object);
    if (uint16_t st = EventCall(f->onCreate, f).run()) return st;
    if (!IsAlive(object, serial)) return 0;
    // The first form to get here becomes the main form. Its window is made now, under
    // STATE_CREATING, and the flag is cleared only if the form survived.
    if (!mainForm.get()) {
      f->state |= STATE_CREATING;
      f->HandleNeeded();
      if (!IsAlive(object, serial)) return 0;
      f->state &= ~STATE_CREATING;
      mainForm = f;
    }
  }
  return 0;
}

// Shows the main form as the starting process asked and loops until the end. With no main form it
// returns at once.
uint16_t TApplication::run() {
  running = true;
  TForm* f = mainForm.get();
  if (f) {
    STARTUPINFO si{};
    GetStartupInfo(&si);
    // wShowWindow has meaning only when the flag says so.
    int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? int(si.wShowWindow) : int(SW_SHOWDEFAULT);
    if (show == SW_SHOWMINNOACTIVE) f->windowState = 1;
    if (show == SW_SHOWMAXIMIZED) f->windowState = 2;
    if (showMainForm) {
      if (f->windowState == 1) {
        // windowState is already 1 here, so a form that was never made visible is shown later by
        // restore().
        minimize();
      } else {
        f->SetVisible(true);
        // A handler may have put the focus on a control inside the form, and it is then left
        // there.
        if (IsAlive(f, f->serial()) && f->hwnd && GetFocus() != f->hwnd && !IsChild(f->hwnd, GetFocus()))
          ::tarn::win::SetFocus(f->hwnd);
      }
    }
    while (!terminated && !UnwindPending()) HandleMessage();
  }
  running = false;
  return 0;
}

uint16_t TApplication::cmdLine() {
  // Builds a new array at each read, without the program name and without arguments that start
  // with two slashes. From prog, //x, "a b" with its quotes, and c, the result is a b and c.
  int argc = programArgc();
  char** argv = programArgv();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("//", 0) == 0) continue;
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
    args.push_back(a);
  }
  Item array = newArray(uint32_t(args.size()));
  Item* held = NewHolder(&array);
  for (size_t i = 0; i < args.size(); ++i)
    arraySetText(*held, uint32_t(i + 1), args[i].data(), uint32_t(args[i].size()));
  ReturnItem(*held);
  // Released only after ReturnItem has taken the array from the holder.
  ReleaseHolder(held);
  return 0;
}

uint16_t TApplication::initialize() { return 0; }  // no visual-style library on this system

uint16_t TApplication::processMessagesMethod() {
  ProcessMessages();
  return 0;
}

uint16_t TApplication::terminate() {
  terminated = true;
  return 0;
}

namespace {
// Marks the application's own minimise or restore for as long as it runs.
struct StateChange {
  // Keeps the earlier value, so when one change runs inside another the flag stays set until the
  // outer one ends. mainFormSized reads it to ignore size changes made here.
  explicit StateChange(bool& flag) : flag(flag), outer(flag) { flag = true; }
  ~StateChange() { flag = outer; }
  bool& flag;
  bool outer;
};

// ShowWindow with the minimise animation switched off around the call when it was on.
void showWithoutAnimation(HWND hwnd, int cmd) {
  ANIMATIONINFO info;
  bool animated = SystemParametersInfo(SPI_GETANIMATION, sizeof info, &info, 0) && info.iMinAnimate;
  if (animated) {
    // This setting belongs to the whole desktop and not to the program, so it is put back straight
    // after the call.
    info.iMinAnimate = 0;
    SystemParametersInfo(SPI_SETANIMATION, sizeof info, &info, 0);
  }
  ShowWindow(hwnd, cmd);
  if (animated) {
    info.iMinAnimate = 1;
    SystemParametersInfo(SPI_SETANIMATION, sizeof info, &info, 0);
  }
}
}  // namespace

// The application window is never mapped, so the main form stands in for it: minimising the
// application minimises the main form and hides the other forms as an iconic owner would
// (each remembers how it was shown); restoring shows them again.
void TApplication::hideOtherForms(TForm* main) {
  // Handles are collected first and then hidden, because hiding runs handlers that can change the
  // form list or destroy windows. Child forms are left out, as they disappear with their parent.
  std::vector<HWND> shown;
  TScreen* s = guiState().screen;
  for (int32_t i = 0; s && i < s->formCount(); ++i) {
    TForm* f = s->formAt(i);
    if (f != main && f->hwnd && !(GetWindowLongPtr(f->hwnd, GWL_STYLE) & WS_CHILD) && IsWindowVisible(f->hwnd))
      shown.push_back(f->hwnd);
  }
  for (HWND h : shown) {
    if (!IsWindow(h)) continue;
    // The message Windows sends to owned windows when their owner is minimised. It has to arrive
    // while the form is still visible.
    SendMessage(h, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
    if (IsWindow(h)) ShowWindow(h, SW_HIDE);  // hands the activation on, never to a hidden form
  }
}

void TApplication::showOtherForms() {
  // A nonzero restoreCommand marks a form hidden by the minimise. As in hideOtherForms, the
  // handles are gathered before any message is sent.
  std::vector<HWND> hidden;
  TScreen* s = guiState().screen;
  for (int32_t i = 0; s && i < s->formCount(); ++i) {
    TForm* f = s->formAt(i);
    if (!f->restoreCommand) continue;
    if (f->hwnd && f->visible) hidden.push_back(f->hwnd);
    else f->restoreCommand = 0;  // hidden by the program meanwhile: it stays hidden
  }
  for (HWND h : hidden) {
    if (!IsWindow(h)) continue;
    SendMessage(h, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
    // The form may have shown itself in answer to the message; otherwise it is shown here without
    // activation and in its old place in the stacking order.
    if (IsWindow(h) && !IsWindowVisible(h))
      SetWindowPos(h, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Carries a minimise or restore made on the main form itself over to the application. It acts only
// on a real transition, and changingState breaks the circle when minimize() or restore() resized
// the form.
void TApplication::mainFormSized(bool minimised, bool wasMinimised) {
  if (changingState || minimised == wasMinimised) return;
  if (minimised) minimize();
  else restore();
}

uint16_t TApplication::minimize() {
  if (window && IsIconic(window)) return 0;
  StateChange change(changingState);
  TForm* f = mainForm.get();
  if (f && f->hwnd && IsWindowVisible(f->hwnd) && !IsWindowEnabled(f->hwnd)) return 0;  // a modal form is up
  if (f && f->hwnd) {
    hideOtherForms(f);
    // Tested again because hiding the other forms may have run code that destroyed this window.
    if (f->hwnd) showWithoutAnimation(f->hwnd, SW_MINIMIZE);
  }
  return EventCall(onMinimize).run();
}

uint16_t TApplication::restore() {
  StateChange change(changingState);
  TForm* f = mainForm.get();
  if (f && f->hwnd && IsIconic(f->hwnd)) showWithoutAnimation(f->hwnd, SW_RESTORE);
  // The case of a program started minimised: the form was never made visible, so there is nothing
  // iconic to restore and it is shown normally instead.
  if (f && f->windowState == 1 && !f->visible) {
    f->windowState = 0;
    f->SetVisible(true);
  }
  showOtherForms();
  FocusFirstForm(nullptr);
  return EventCall(onRestore).run();
}

uint16_t TApplication::show() { return 0; }  // the application window is never mapped

uint16_t TApplication::hide() {
  CancelHint();
  return 0;
}

uint16_t TApplication::languageGetter() {
  ReturnInt32(Language());
  return 0;
}

uint16_t TApplication::languageSetter() {
  // A value that is not numeric changes nothing, but is still returned as the result of the
  // assignment.
  if (isNumeric(*ParamItem(1))) SetLanguage(uint8_t(ParamInt32(1)));
  ReturnItem(*ParamItem(1));
  return 0;
}

void TApplication::setTitle(const std::string& v) {
  title = v;
  if (window) SetWindowText(window, v.c_str());
}

void TApplication::setPriority(int32_t v) {
  // The number is an index into the table below: 0 normal, 1 idle, 2 high, 3 real time. Anything
  // outside, such as 5 or -1, becomes 0.
  priority = uint8_t(v >= 0 && v <= 3 ? v : 0);
  static const DWORD classes[] = {NORMAL_PRIORITY_CLASS, IDLE_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                  REALTIME_PRIORITY_CLASS};
  SetPriorityClass(GetCurrentProcess(), classes[priority]);
}

uint16_t TApplication::instanceGetter() {
  ReturnHandle(HandleValue(guiState().instance));
  return 0;
}

// Publishes the members to xBase under their names. Properties given one member or a null setter
// can only be read; those given two can also be assigned.
void TApplication::RegisterMethods(uint16_t cls) {
  TOwnedObject::RegisterMethods(cls);
  AddNativeProperty(cls, "CmdLine", &detail::methodCall<&TApplication::cmdLine>, nullptr);
  Method<&TApplication::createForm>(cls, "CreateForm");
  ObjectProperty<&TApplication::defaultFont>(cls, "DefaultFont");
  TextProperty<&TApplication::exeName>(cls, "ExeName");
  Method<&TApplication::helpContextMethod>(cls, "HelpContext");
  Method<&TApplication::helpIndexMethod>(cls, "HelpIndex");
  Method<&TApplication::helpKeywordMethod>(cls, "HelpKeyword");
  TextProperty<&TApplication::helpFile, &TApplication::helpFile>(cls, "HelpFile");
  ObjectProperty<&TApplication::iconObject>(cls, "Icon");
  Method<&TApplication::hide>(cls, "Hide");
  Method<&TApplication::initialize>(cls, "Initialize");
  AddNativeProperty(cls, "Instance", &detail::methodCall<&TApplication::instanceGetter>, nullptr);
  LogicalProperty<&TApplication::isNT>(cls, "IsWindowsNT");
  LogicalProperty<&TApplication::is2000>(cls, "IsWindows2000");
  LogicalProperty<&TApplication::isXP>(cls, "IsWindowsXP");
  LogicalProperty<&TApplication::is2003>(cls, "IsWindows2003");
  LogicalProperty<&TApplication::isVista>(cls, "IsWindowsVista");
  LogicalProperty<&TApplication::is2008>(cls, "IsWindows2008");
  LogicalProperty<&TApplication::is7>(cls, "IsWindows7");
  LogicalProperty<&TApplication::is8>(cls, "IsWindows8");
  LogicalProperty<&TApplication::is2012>(cls, "IsWindows2012");
  // Answers false at each read, as does UseThemes below.
  LogicalProperty<&TApplication::falseValue>(cls, "IsWindows64");
  AddNativeProperty(cls, "Language", &detail::methodCall<&TApplication::languageGetter>,
                    &detail::methodCall<&TApplication::languageSetter>);
  ObjectProperty<&TApplication::mainFormValue>(cls, "MainForm");
  Method<&TApplication::minimize>(cls, "Minimize");
  Method<&TApplication::restore>(cls, "Restore");
  EventProperty<&TApplication::onActivate>(cls, "OnActivate");
  EventProperty<&TApplication::onDeactivate>(cls, "OnDeactivate");
  EventProperty<&TApplication::onHelp>(cls, "OnHelp");
  EventProperty<&TApplication::onMinimize>(cls, "OnMinimize");
  EventProperty<&TApplication::onRestore>(cls, "OnRestore");
  EventProperty<&TApplication::onShowHint>(cls, "OnShowHint");
  NumberProperty<&TApplication::priority, &TApplication::setPriority>(cls, "Priority");
  Method<&TApplication::processMessagesMethod>(cls, "ProcessMessages");
  Method<&TApplication::registerDocumentMethod>(cls, "RegisterDocument");
  Method<&TApplication::run>(cls, "Run");
  Method<&TApplication::show>(cls, "Show");
  Method<&TApplication::terminate>(cls, "Terminate");
  TextProperty<&TApplication::title, &TApplication::setTitle>(cls, "Title");
  LogicalProperty<&TApplication::falseValue>(cls, "UseThemes");
}

}  // namespace tarn::gui
