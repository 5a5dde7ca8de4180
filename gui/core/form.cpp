/*
 * Turns a form's stored settings into a top-level or MDI child window and runs its showing,
 * closing, modal loop, focus and menus. CreateParams translates the fields into window styles,
 * CreateWnd finishes the window, and setters whose effect needs a new window call RecreateWnd.
 * Event handlers can free the form, so methods take its serial beforehand and test IsAlive before
 * touching members again. The tab list decides where focus goes and numbers the controls, while
 * menus are reached through a table of hooks whose entries may be empty.
 */
#include "gui/core/form.h"

#include "gui/core/application.h"
#include "gui/core/bordericons.h"
#include "gui/core/guierror.h"
#include "gui/core/guistate.h"
#include "gui/core/image.h"
#include "gui/core/screen.h"
#include "object/classtable.h"
#include "platform/win.h"
#include "platform/win/mdi.h"
#include "vm/native.h"

#include <algorithm>
#include <vector>

namespace tarn::gui {

using namespace win;

constexpr DWORD DS_MODALFRAME = 0x80;

MenuHooks& menuHooks() {
  // Built on the first call, so the table is ready even if another file's static initialiser asks
  // for it. The callers here test an entry before using it.
  static MenuHooks hooks;
  return hooks;
}

TForm::TForm() {
  setKind(KIND_FORM);
  className = "TForm";
  form = this;
  container = true;
  faceMode = true;
  // The default that goes with faceMode; setFormStyle compares against it to tell whether the
  // colour was ever chosen.
  color = -16;
  parentColor = false;
  visible = false;
  // The form standing as its own active control means that no control inside has been picked;
  // WMSetFocus then looks for the first one that can take focus.
  activeControl = this;
}

void TForm::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  // Set again after the base Create so that the form still refers to itself, whatever the base
  // made of the owner.
  form = this;
  parent = nullptr;
  SetBounds(left, top, 320, 240);
  // The list may exist already, since addToTabList makes one on demand.
  if (!tabList_) tabList_ = new TPointerList();
  if (TScreen* s = guiState().screen) s->AddForm(this);
  if (TIcon* icon = NewGraphic<TIcon>()) {
    icon_ = icon;
    // The hook carries a plain pointer to the form, so Destroy must remove it before the icon is
    // freed.
    icon->setChangeHook([](void* form, TGraphic*) { static_cast<TForm*>(form)->refreshIcon(); }, this);
  }
  if (TBorderIcons* icons = NewGraphic<TBorderIcons>()) {
    icons->setForm(this);
    borderIcons_ = icons;
  }
}

TBorderIcons* TForm::borderIconsObject() const { return borderIcons_.get(); }

void TForm::Destroy() {
  uint64_t serial = this->serial();
  // Runs first, while the window, menu and controls can still be used by the handler. The handler
  // may itself free the form, in which case nothing below may run.
  EventCall(onDestroy, this).run();
  if (!IsAlive(this, serial)) return;
  if (TScreen* s = guiState().screen) s->RemoveForm(this);
  if (TObject* m = menu.get(); m && menuHooks().attach) menuHooks().attach(m, nullptr, nullptr);
  menu = nullptr;
  if (TIcon* icon = icon_.get()) {
    // Unhooked before Free, so that a last change in the icon can't call refreshIcon on a form
    // being torn down.
    icon->setChangeHook(nullptr, nullptr);
    icon->Free();
  }
  icon_ = nullptr;
  if (TBorderIcons* icons = borderIcons_.get()) icons->Free();
  borderIcons_ = nullptr;
  TWinControl::Destroy();
  // Kept until the base has finished, because ControlGone uses the list when controls go away.
  // Once it is null, ControlGone skips it.
  delete tabList_;
  tabList_ = nullptr;
  for (Event* e : {&onClose, &onCloseQuery, &onCreate, &onDestroy, &onHelp, &onHide, &onShow}) e->clear();
}

// --- window ------------------------------------------------------------------------------------

void TForm::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  // With neither a parent nor a foreign parent window the form is top-level: the child bits go,
  // and Windows treats the parent passed here as the owner.
  if (!parent && !parentWindow) {
    p->parent = guiState().application ? guiState().application->window : nullptr;
    p->style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  }
  p->windowClass.style = CS_DBLCLKS;
  // Position 1 leaves both place and size to Windows, 2 only the place and 3 only the size; the
  // size part below applies just to the resizable borders 2 and 5. Positions 4 and 5 are handled
  // later by applyPosition.
  if (position == 1 || position == 2) p->x = p->y = CW_USEDEFAULT;
  // The setting counts only for borders 1 and 2: border 0 turns the system menu off, and 3, 4 and
  // 5 turn it on.
  bool sysMenu = biSystemMenu;
  // an MDI child always has a frame of its own inside the client
  uint8_t border = isMdiChild() && (borderStyle == 0 || borderStyle == 3) ? 2 : borderStyle;
  switch (border) {
    case 0:
      if (!(p->style & WS_CHILD)) p->style |= WS_POPUP;
      sysMenu = false;
      break;
    case 2:
    case 5:
      p->style |= WS_CAPTION | WS_THICKFRAME;
      if (position == 1 || position == 3) p->width = p->height = CW_USEDEFAULT;
      break;
    case 3:
      p->style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
      p->exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      p->windowClass.style = CS_BYTEALIGNWINDOW | CS_SAVEBITS | CS_DBLCLKS;
      sysMenu = true;
      break;
    default:
      p->style |= WS_CAPTION;
      break;
  }
  if (border == 4 || border == 5) {
    p->exStyle |= WS_EX_TOOLWINDOW;
    sysMenu = true;
  }
  // Must come before windowState is tested below, so that dialog and tool borders don't open
  // minimised or maximised. It tests the adjusted border, so an MDI child with borderStyle 3 keeps
  // its state.
  if (border >= 3) windowState = 0;
  // Only borders 1 and 2 get the boxes, and an MDI child must have a system menu as well.
  if (border <= 2 && border != 0 && !(isMdiChild() && !sysMenu)) {
    if (biMinimize) p->style |= WS_MINIMIZEBOX;
    if (biMaximize) p->style |= WS_MAXIMIZEBOX;
  }
  if (windowState == 1) p->style |= WS_MINIMIZE;
  if (windowState == 2) p->style |= WS_MAXIMIZE;
  if (sysMenu) p->style |= WS_SYSMENU;
  if (biHelp) p->exStyle |= WS_EX_CONTEXTHELP;
  if (showInTaskBar && !isMdiChild()) p->exStyle |= WS_EX_APPWINDOW;
  if (isMdiChild()) {
    // a class of its own: the same form class may also make ordinary windows
    p->className += "MDI";
    p->windowClass.lpfnWndProc = DefMDIChildProc;
  }
  if (formStyle == 3) p->exStyle |= WS_EX_TOPMOST;
}

bool TForm::CreateWnd() {
  // Checked before any window is made, since an MDI child has to live inside a frame's client.
  if (isMdiChild() && !MdiFrame()) {
    RaiseGuiErrorDeep(GUI_ERROR_NO_MDI);
    return false;
  }
  // a client size asked for before the window existed must hold with the menu bar too
  bool wantWidth = pendingClientWidth, wantHeight = pendingClientHeight;
  // Copied before the base CreateWnd, so the request is still known here whatever the base does
  // with the pending fields.
  int clientW = requestedClientWidth, clientH = requestedClientHeight;
  if (!TWinControl::CreateWnd()) return false;
  refreshIcon();
  if (TObject* m = menu.get(); m && menuHooks().attach) {
    menuHooks().attach(m, this, hwnd);
    if (hwnd && (wantWidth || wantHeight)) {
      readBoundsFromWindow();
      UpdateNonClient();
      // The outer size is the client size plus the frame's extent: a client height of 200 with a
      // vExtent of 46 gives a height of 246. A side that was not asked for keeps its present size.
      SetBounds(left, top, wantWidth ? clientW + hExtent : width, wantHeight ? clientH + vExtent : height);
    }
  }
  if (formStyle == 3) SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (isMdiFrame()) makeMdiClient();
  return hwnd != nullptr;
}

// The form's Icon, else the application's, else the program's own icon (resource "A", else
// "TEST"), else the system's application icon.
HICON TForm::windowIcon() const {
  if (TIcon* own = icon_.get(); own && own->handle()) return own->handle();
  if (TApplication* app = guiState().application; app && app->iconObject() && app->iconObject()->handle())
    return app->iconObject()->handle();
  HINSTANCE instance = guiState().instance;
  for (const char* name : {"A", "TEST"})
    if (HICON icon = LoadIcon(instance, reinterpret_cast<uintptr_t>(name))) return icon;
  return LoadIcon(nullptr, IDI_APPLICATION);
}

TIcon* TForm::iconObject() const { return icon_.get(); }

void TForm::refreshIcon() {
  // Without a window there is nothing to update; CreateWnd calls this again once there is one.
  if (hwnd) SendMessage(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowIcon()));
}

void TForm::applyPosition() {
  if (position != 4 && position != 5) return;
  int areaLeft = 0, areaTop = 0;
  int areaWidth = GetSystemMetrics(SM_CXSCREEN), areaHeight = GetSystemMetrics(SM_CYSCREEN);
  // Centres on the active window if it is another visible form of this program; if no form
  // matches, the screen's size set above stays in use.
  if (position == 5) {
    HWND active = GetActiveWindow();
    TScreen* s = guiState().screen;
    for (int32_t i = 0; s && i < s->formCount(); ++i) {
      TForm* f = s->formAt(i);
      if (f != this && f->hwnd == active && f->hwnd && IsWindowVisible(f->hwnd)) {
        areaLeft = f->left, areaTop = f->top, areaWidth = f->width, areaHeight = f->height;
        break;
      }
    }
  }
  // An area starting at 100 and 800 wide puts a form 320 wide at 100 + 240 = 340. A form larger
  // than the area could come out negative, so 0 is the floor and its top left corner stays
  // reachable.
  int l = std::max(0, areaLeft + (areaWidth - width) / 2);
  int t = std::max(0, areaTop + (areaHeight - height) / 2);
  RequestBounds(l, t, width, height);
}

void TForm::ShowWindowStep() {
  if (TApplication* app = guiState().application) app->UpdateVisibility();
  // Set for the whole step, event handlers included, so each way out with the form still alive has
  // to clear it.
  modalState |= MODAL_SHOWING;
  uint64_t serial = this->serial();
  if (showing) {
    activeControl = this;
    EventCall(onShow, this).run();
    if (!IsAlive(this, serial)) return;
    // The onShow handler may have hidden the form or destroyed its window, and then there is
    // nothing left to show.
    if (!visible || !hwnd) {
      modalState &= ~MODAL_SHOWING;
      return;
    }
    if (isMdiChild()) {
      showMdiChild();
      if (IsAlive(this, serial)) modalState &= ~MODAL_SHOWING;
      return;
    }
    applyPosition();
    int cmd = windowState == 1 ? SW_SHOWMINNOACTIVE : windowState == 2 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    ShowWindow(hwnd, cmd);
    UpdateWindow(hwnd);
    if (windowState != 0 && !(state & STATE_CREATING)) EventCall(onResize, this).run();
  } else {
    EventCall(onHide, this).run();
    if (!IsAlive(this, serial)) return;
    if (hwnd && isMdiChild()) {
      hideMdiChild();
    } else if (hwnd) {
      // ShowWindow with SW_HIDE would also activate some other window. A modal form is hidden
      // without that, because ShowModal brings back the previously active window itself.
      if (isModal())
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
      else
        ShowWindow(hwnd, SW_HIDE);
    }
  }
  if (IsAlive(this, serial)) modalState &= ~MODAL_SHOWING;
  if (TApplication* app = guiState().application) app->UpdateVisibility();
}

void TForm::SetVisible(bool v) {
  // During creation only the wish is recorded; no event runs and no window is touched.
  if (state & STATE_CREATING) {
    visible = v;
    return;
  }
  // Hiding a hidden form stops here, but a show goes on if visible is set and the form isn't
  // showing yet, as after a value recorded during creation.
  if (visible == v && (!v || showing)) return;
  visible = v;
  VisibleChanged();
  uint64_t serial = this->serial();
  UpdateShowing();
  if (v && IsAlive(this, serial) && hwnd) SetForegroundWindow(hwnd);
}

// --- messages ------------------------------------------------------------------------------------

// An iconic form's window is the small minimised one: its client is its stored size less the
// frame its style gives, so alignment and ClientWidth/ClientHeight keep the restored layout.
void TForm::GetClientRect(RECT* r) {
  if (!hwnd || !IsIconic(hwnd)) return TWinControl::GetClientRect(r);
  RECT frame{0, 0, 0, 0};
  // WS_MINIMIZE is masked out so that the frame is that of the restored window. The rectangle
  // grows outwards from zero, so its width is the frame's share: with edges at -8 and 8, a form
  // 320 wide has a client width of 304.
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtr(hwnd, GWL_STYLE)) & ~DWORD(WS_MINIMIZE),
                     GetMenu(hwnd) != nullptr, DWORD(GetWindowLongPtr(hwnd, GWL_EXSTYLE)));
  SetRect(r, 0, 0, std::max(0, width - (frame.right - frame.left)),
          std::max(0, height - (frame.bottom - frame.top)));
}

// Maximised from MinLeft/MinTop, the form still ends at the work area's right and bottom.
// Applied once, when it is maximised: a form that refused later moves would fight a window
// manager that places the window itself.
void TForm::fitMaximised(MINMAXINFO* info) {
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // Needs ptMaxPosition filled in first. With a work area ending at 1920 and a minLeft of 200, the
  // maximised width is 1720.
  info->ptMaxSize.x = std::max(0, int(work.right - info->ptMaxPosition.x));
  info->ptMaxSize.y = std::max(0, int(work.bottom - info->ptMaxPosition.y));
}

LRESULT TForm::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return TWinControl::Perform(msg, wParam, lParam);
  switch (msg) {
    case WM_ACTIVATE:
      // The low word holds the activation kind, the high word the minimised state. Focus goes to
      // the form itself, and WMSetFocus passes it on to a control.
      if ((wParam & 0xFFFF) == WA_ACTIVE || (wParam & 0xFFFF) == WA_CLICKACTIVE) ::tarn::win::SetFocus(hwnd);
      return 0;
    case WM_CLOSE:
      // Close decides what happens to the window; returning 0 keeps the default handling from
      // destroying it regardless.
      Close();
      return 0;
    case WM_SHOWWINDOW:
      // When the owner is minimised, the way this form was shown is stored; when the owner opens
      // again, that command is used once and cleared. Zero means nothing is stored.
      if (lParam == SW_PARENTCLOSING) {
        restoreCommand = uint8_t(IsIconic(hwnd) ? SW_SHOWMINNOACTIVE : IsZoomed(hwnd) ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
      } else if (lParam == SW_PARENTOPENING && restoreCommand) {
        int command = restoreCommand;
        restoreCommand = 0;
        ShowWindow(hwnd, command);
        return 0;
      }
      break;
    case WM_GETMINMAXINFO: {
      // Zero means no limit in each of these fields, and with none set the message takes the
      // default path.
      if (!(maxHeight || maxWidth || minHeight || minWidth || minLeft || minTop)) break;
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (minWidth) info->ptMinTrackSize.x = minWidth;
      if (minHeight) info->ptMinTrackSize.y = minHeight;
      if (maxWidth) info->ptMaxTrackSize.x = maxWidth;
      if (maxHeight) info->ptMaxTrackSize.y = maxHeight;
      if (minLeft) info->ptMaxPosition.x = minLeft;
      if (minTop) info->ptMaxPosition.y = minTop;
      // Comes after the position is written, because the size is worked out from it.
      if (minLeft || minTop) fitMaximised(info);
      return 0;
    }
    case WM_SIZING: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r && r->left < minLeft) r->left = minLeft;
      if (r && r->top < minTop) r->top = minTop;
      return 1;
    }
    case WM_MOVING: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // Moving shifts the whole rectangle to keep its size, while sizing above only pulls in one
      // edge. With a minLeft of 50, a rectangle from 30 to 350 becomes 50 to 370 here but 50 to
      // 350 there.
      if (r && r->left < minLeft) OffsetRect(r, minLeft - r->left, 0);
      if (r && r->top < minTop) OffsetRect(r, 0, minTop - r->top);
      return 1;
    }
    default:
      break;
  }
  return TWinControl::Perform(msg, wParam, lParam);
}

LRESULT TForm::WMSetFocus(WPARAM wParam, LPARAM lParam) {
  TScreen* s = guiState().screen;
  uint64_t serial = this->serial();
  ++activating_;
  int depth = activating_;
  TForm* previous = s ? s->activeForm.get() : nullptr;
  if (previous && previous != this) {
    EventCall(previous->onExit, previous).object(this).run();
    if (!IsAlive(this, serial)) return 0;
    if (activating_ != depth) {
      return 0;
    }
  }
  // Read again from the screen because the onExit handler may have made this form active already;
  // onEnter must not run a second time then.
  if (s && s->activeForm.get() != this) {
    s->MoveToFront(this);
    s->activeForm = this;
    ZOrder(true);
    EventCall(onEnter, this).run();
    if (!IsAlive(this, serial)) return 0;
  }
  --activating_;
  TWinControl* active = activeControl.get();
  // Focus on the form is handed inwards: to the first willing control if none is remembered, to
  // the next one if the remembered control is hidden or disabled, else to the remembered control.
  if (!active || active == this) {
    focusFirstControl();
  } else if (!active->visible || !active->enabled) {
    FocusNext(active, true, true, false);
  } else if (active->hwnd) {
    ::tarn::win::SetFocus(active->hwnd);
  }
  if (!IsAlive(this, serial)) return 0;
  return DefaultHandler(WM_SETFOCUS, wParam, lParam);
}

LRESULT TForm::WMDestroy(WPARAM wParam, LPARAM lParam) {
  // The arguments tell the menu its form and window: here the form stays and only the window goes,
  // while Destroy passes null for both. An MDI child's menu was not attached to the child's window
  // by setMenu either.
  if (TObject* m = menu.get(); m && menuHooks().attach && !isMdiChild())
    menuHooks().attach(m, this, nullptr);
  if (TApplication* app = guiState().application) app->FocusFirstForm(this);
  return TWinControl::WMDestroy(wParam, lParam);
}

LRESULT TForm::WMSize(WPARAM wParam, LPARAM lParam) {
  uint64_t serial = this->serial();
  LRESULT r = TWinControl::WMSize(wParam, lParam);
  if (!IsAlive(this, serial)) return r;
  fitMdiClient();
  // Read before the next line overwrites it; the application needs both the old and the new state
  // to notice a restore.
  bool wasMinimised = windowState == 1;
  windowState = wParam == SIZE_MINIMIZED ? 1 : wParam == SIZE_MAXIMIZED ? 2 : 0;
  TApplication* app = guiState().application;
  if (app && app->mainForm.get() == this && hwnd)
    app->mainFormSized(wParam == SIZE_MINIMIZED, wasMinimised);
  return r;
}

// The main form's minimise and restore are the application's (its window is never mapped).
LRESULT TForm::WMSysCommand(WPARAM wParam, LPARAM lParam) {
  TApplication* app = guiState().application;
  if (app && app->mainForm.get() == this && hwnd) {
    // Windows uses the low four bits of the command internally, so they are masked off: 0xF022
    // still matches SC_MINIMIZE, 0xF020.
    if ((wParam & 0xFFF0) == SC_MINIMIZE) return app->minimize(), 0;
    if ((wParam & 0xFFF0) == SC_RESTORE && IsIconic(hwnd)) return app->restore(), 0;
  }
  return TWinControl::WMSysCommand(wParam, lParam);
}

// --- close and modal -------------------------------------------------------------------------------

uint16_t TForm::Close() {
  uint64_t serial = this->serial();
  // Set by ShowModal for the close it sends after its loop. The query has been settled by then, so
  // this pass goes straight to onClose.
  if (modalState & MODAL_CLOSE_AFTER) {
    modalState &= ~MODAL_CLOSE_AFTER;
  } else {
    RefArg canClose(logicalItem(true));
    if (uint16_t st = EventCall(onCloseQuery, this).ref(canClose).run()) return st;
    if (!IsAlive(this, serial) || !canClose.logical()) return 0;
    if (isModal()) {
      // The first close of a modal form only records a result. That ends the loop in ShowModal,
      // which then sends WM_CLOSE again to do the actual closing.
      if (modalResult == 0) {
        modalResult = 2;
        return 0;
      }
    }
  }
  // The handler may change the action: 0 keeps the form open, 1 hides it, 3 minimises it and any
  // other number destroys the window.
  RefArg action(intItem(1));
  if (uint16_t st = EventCall(onClose, this).ref(action).run()) return st;
  if (!IsAlive(this, serial)) return 0;
  int32_t a = action.number();
  if (a == 0) return 0;
  TApplication* app = guiState().application;
  // Closing the main form ends the program's message loop, whichever action other than 0 was
  // chosen.
  if (app && app->mainForm == this) PostQuitMessage(0);
  if (a == 1)
    SetVisible(false);
  else if (a == 3)
    setWindowState(1);
  else
    DestroyWindowHandle();
  return 0;
}

uint16_t TForm::ShowModal() {
  // A form that is already visible or modal is left as it is.
  if (visible || isModal()) return 0;
  TApplication* app = guiState().application;
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  // Held weakly, since the control may be freed while the modal loop runs.
  Weak<TWinControl> captured = app ? app->capturedControl.get() : nullptr;
  if (app) app->CancelHint();
  modalResult = 0;
  HWND previousActive = GetActiveWindow();
  uint64_t serial = this->serial();
  SetVisible(true);
  if (!IsAlive(this, serial) || !visible || !hwnd) return MethodResult(0);
  if (app) app->DisableTaskWindows(hwnd);
  // Cleared again because onShow ran inside SetVisible; a result left by it would end the loop
  // before it began.
  modalResult = 0;
  modalState |= MODAL_LOOP;
  // ends on a result, on the application's end, and when the form is hidden or its window gone
  while (app && !app->terminated && !UnwindPending()) {
    if (!IsAlive(this, serial)) break;
    if (modalResult != 0) break;
    if (!visible || !hwnd) {
      modalResult = 2;
      break;
    }
    app->HandleMessage();
  }
  bool alive = IsAlive(this, serial);
  if (alive) modalState &= ~MODAL_LOOP;
  // Done before the form closes, so that the previous window is enabled again and able to take
  // activation.
  if (app) app->EnableTaskWindows();
  if (previousActive && IsWindow(previousActive))
    SetWindowPos(previousActive, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (alive && hwnd) {
    // Marks the coming WM_CLOSE as the second pass for Close, and is cleared afterwards in case
    // Close did not get to it.
    modalState |= MODAL_CLOSE_AFTER;
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    if (IsAlive(this, serial)) modalState &= ~MODAL_CLOSE_AFTER;
  } else if (alive && visible) {
    SetVisible(false);
  }
  // Gives the control that had the mouse captured the button release it missed. The position -1
  // stands for the point (-1, -1), outside its client area.
  if (TWinControl* c = captured.get(); c && c->hwnd) PostMessage(c->hwnd, WM_LBUTTONUP, 0, -1);
  if (previousActive && IsWindow(previousActive)) UpdateWindow(previousActive);
  return MethodResult(0);
}

// --- tab list and focus ------------------------------------------------------------------------------

bool TForm::candidate(TWinControl* c, bool arrows) const {
  if (!c->visible || !c->enabled || c->focusRedirect || c->nonFocusable || !c->hwnd) return false;
  // Arrow keys pass over controls with this bit set; Tab still reaches them.
  if (arrows && (c->tabKeyFlags & 1)) return false;
  // nothing inside a parent with no room to show it (a collapsed explorer sheet) takes the focus
  for (TWinControl* p = c->parent; p; p = p->parent)
    if (!p->visible || !p->enabled || (p->hwnd && p->height == 0)) return false;
  return true;
}

void TForm::addToTabList(TWinControl* control) {
  if (!tabList_) tabList_ = new TPointerList();
  // A control is listed once; a new one goes to the end, and a repeated call only renumbers.
  if (tabList_->indexOf(control) < 0) tabList_->add(control);
  renumberTabs();
}

void TForm::renumberTabs() {
  // Orders run from 1 without gaps, following the list; 0 marks a control taken out of it.
  for (int32_t i = 0; tabList_ && i < tabList_->count(); ++i)
    static_cast<TWinControl*>(tabList_->at(i))->tabOrder = i + 1;
}

void TForm::TabStopChanged(TWinControl* control) {
  if (control == this) return;
  if (control->tabStop) {
    addToTabList(control);
  } else if (tabList_ && tabList_->remove(control)) {
    control->tabOrder = 0;
    renumberTabs();
  }
}

void TForm::MoveInTabList(TWinControl* control, int32_t order) {
  if (!tabList_ || tabList_->indexOf(control) < 0) return;
  int32_t n = tabList_->count();
  order = std::clamp(order, 1, n);  // out-of-range orders go to the ends
  tabList_->remove(control);
  // The control has already been removed, so the last order still fits: with three controls, order
  // 9 is clamped to 3 and index 2 appends to the two left.
  tabList_->insert(order - 1, control);
  renumberTabs();
}

void TForm::ControlGone(TWinControl* control) {
  if (tabList_) {
    tabList_->remove(control);
    renumberTabs();
  }
  // Falls back to the form itself, so that no focus goes to a control that is gone.
  if (activeControl == control) activeControl = this;
}

bool TForm::focusFirstControl() {
  for (int32_t i = 0; tabList_ && i < tabList_->count(); ++i) {
    auto* c = static_cast<TWinControl*>(tabList_->at(i));
    // A control may refuse focus, and then the search moves on to the next candidate.
    if (candidate(c, false) && c->RequestFocus()) return true;
  }
  return false;
}

void TForm::FocusNext(TWinControl* from, bool forward, bool wrap, bool arrows) {
  if (!tabList_ || tabList_->count() == 0) return;
  int32_t n = tabList_->count();
  int32_t at = tabList_->indexOf(from);
  uint64_t serial = this->serial();
  for (int32_t step = 1; step <= n; ++step) {
    // If from is not in the list, the walk starts at the first control going forward or at the
    // last going back.
    int32_t i = at < 0 ? (forward ? step - 1 : n - step) : at + (forward ? step : -step);
    if (i < 0 || i >= n) {
      if (!wrap) return;
      // With four controls, a step forward from index 3 gives 4, which wraps to 0; a step back
      // from 0 gives -1, which wraps to 3.
      i = (i + n) % n;
    }
    // RequestFocus can run handlers that shorten or remove the list, so the index is checked
    // against it on each step.
    if (!tabList_ || i >= tabList_->count()) return;
    auto* c = static_cast<TWinControl*>(tabList_->at(i));
    if (c == from) return;
    if (candidate(c, arrows) && c->RequestFocus()) return;
    if (!IsAlive(this, serial)) return;
  }
}

void TForm::ControlHidden(TWinControl* control) {
  if (activeControl != control || control == this) return;
  uint64_t serial = this->serial();
  TWinControl* before = activeControl.get();
  FocusNext(control, true, true, false);
  if (!IsAlive(this, serial)) return;
  // No other control took the focus, so the form keeps it rather than leave it on a hidden
  // control.
  if (activeControl.get() == before) {
    activeControl = this;
    if (hwnd) ::tarn::win::SetFocus(hwnd);
  }
}

TWinControl* TForm::CancelControl() {
  for (int32_t i = 0; tabList_ && i < tabList_->count(); ++i) {
    auto* c = static_cast<TWinControl*>(tabList_->at(i));
    if (c->cancel && c->visible && c->focusable()) return c;
  }
  return nullptr;
}

namespace {
// Lists each control before its own children, depth first. FindAccelerator relies on this order to
// find the control after a label.
void collectTree(TWinControl* root, std::vector<TBaseControl*>& out) {
  if (!root->controls()) return;
  for (int32_t i = 0; i < root->controls()->count(); ++i) {
    auto* c = static_cast<TBaseControl*>(root->controls()->at(i));
    out.push_back(c);
    if (c->is(KIND_WINCONTROL)) collectTree(static_cast<TWinControl*>(c), out);
  }
}
}  // namespace

TWinControl* TForm::FindAccelerator(char c) {
  if (!c) return nullptr;
  // Focusable controls in tab order win over labels; the whole tree is searched only if none of
  // them matches.
  for (int32_t i = 0; tabList_ && i < tabList_->count(); ++i) {
    auto* w = static_cast<TWinControl*>(tabList_->at(i));
    if (w->accelerator == c && w->visible && w->enabled && w->focusable()) return w;
  }
  std::vector<TBaseControl*> all;
  collectTree(this, all);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]->accelerator != c) continue;
    // The first match settles the search: if it is hidden or disabled, a later control with the
    // same letter is not tried.
    if (!all[i]->visible || !all[i]->enabled) return nullptr;
    // a label's accelerator focuses the control after it
    for (size_t j = i + 1; j < all.size(); ++j)
      if (all[j]->visible && all[j]->is(KIND_WINCONTROL)) return static_cast<TWinControl*>(all[j]);
    return nullptr;
  }
  return nullptr;
}

// --- menus -------------------------------------------------------------------------------------------

bool TForm::MenuShortcut(int key) {
  // A negative key state means that the key is down.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  if (!menuHooks().shortcut) return false;
  // The form's own menu goes first, then those of the other forms in the screen's order, so a
  // shortcut works from any form.
  if (TObject* m = menu.get(); m && menuHooks().shortcut(m, key, shift, ctrl, alt)) return true;
  TScreen* s = guiState().screen;
  for (int32_t i = 0; s && i < s->formCount(); ++i) {
    TForm* f = s->formAt(i);
    if (f == this) continue;
    if (TObject* m = f->menu.get(); m && menuHooks().shortcut(m, key, shift, ctrl, alt)) return true;
  }
  return false;
}

bool TForm::MenuAccelerator(char c) {
  if (!menuHooks().accelerator) return false;
  TObject* m = menu.get();
  return m && menuHooks().accelerator(m, c);
}

bool TForm::MenuCommand(TWinControl* from, int id) {
  if (!menuHooks().command) return false;
  // The popup of the control the message came from is tried before the form's menu, and the first
  // to accept the id ends the search.
  if (TObject* p = from->popupMenu.get(); p && menuHooks().command(p, id)) return true;
  TObject* m = menu.get();
  return m && menuHooks().command(m, id);
}

bool TForm::MenuDrawItem(TWinControl* from, LPARAM item) {
  if (!menuHooks().drawItem) return false;
  if (TObject* p = from->popupMenu.get(); p && menuHooks().drawItem(p, item)) return true;
  TObject* m = menu.get();
  return m && menuHooks().drawItem(m, item);
}

bool TForm::MenuMeasureItem(TWinControl* from, LPARAM item) {
  if (!menuHooks().measureItem) return false;
  if (TObject* p = from->popupMenu.get(); p && menuHooks().measureItem(p, item)) return true;
  TObject* m = menu.get();
  return m && menuHooks().measureItem(m, item);
}

// --- xBase methods -------------------------------------------------------------------------------------

uint16_t TForm::showMethod() {
  SetVisible(true);
  return 0;
}

uint16_t TForm::hideMethod() {
  SetVisible(false);
  return 0;
}

uint16_t TForm::bringToFrontMethod() {
  if (hwnd && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) SetForegroundWindow(hwnd);
  return 0;
}

uint16_t TForm::setBorderStyle(int32_t v) {
  if (v < 0 || v > 5 || v == borderStyle) return 0;
  borderStyle = uint8_t(v);
  // The border is read only in CreateParams, so the window has to be made anew.
  RecreateWnd();
  return 0;
}

uint16_t TForm::setFormStyle(int32_t v) {
  if (v < 0 || v > 3 || v == formStyle) return 0;
  if (v == 1) {
    // Position 0 becomes 1, for which CreateParams lets Windows choose the place.
    if (position == 0) position = 1;
    showInTaskBar = false;
  }
  // Taken before the style changes: only a colour still at its default is replaced by -13 below,
  // and a chosen one is kept.
  bool defaultColor = color == (faceMode ? -16 : -6);
  formStyle = uint8_t(v);
  uint64_t serial = this->serial();
  RecreateWnd();
  if (!IsAlive(this, serial)) return MethodResult(0);
  if (formStyle == 2 && defaultColor) {
    color = -13;
    ColorChanged();
  }
  if (hwnd)
    SetWindowPos(hwnd, formStyle == 3 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 0;
}

uint16_t TForm::setWindowState(int32_t v) {
  if (v < 0 || v > 2 || v == windowState) return 0;
  // With a visible window the field is left alone, because WMSize sets it from the size Windows
  // reports. Otherwise it is stored for CreateParams and ShowWindowStep to apply.
  if (visible && hwnd) {
    ShowWindow(hwnd, v == 1 ? SW_SHOWMINNOACTIVE : v == 2 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(hwnd);
  } else {
    windowState = uint8_t(v);
  }
  return 0;
}

uint16_t TForm::setShowInTaskBar(bool v) {
  if (v == showInTaskBar) return 0;
  showInTaskBar = v;
  RecreateWnd();
  return 0;
}

uint16_t TForm::menuGetter() {
  TObject* m = menu.get();
  ReturnItem(m ? m->selfOrNil() : nilItem());
  return 0;
}

uint16_t TForm::setMenu() {
  Item value = *ParamItem(1);
  TObject* m = NativeOf(value);
  // An object other than a main menu is refused, while a value with neither a native object nor a
  // class clears the menu.
  if ((m && !m->is(KIND_MAINMENU)) || (!m && classOf(value))) return RaiseGuiError(GUI_ERROR_ARGUMENT);
  if (m) {
    TScreen* s = guiState().screen;
    // A menu can belong to one form at a time, so one still held by another form is an error.
    for (int32_t i = 0; s && i < s->formCount(); ++i)
      if (s->formAt(i) != this && s->formAt(i)->menu.get() == m) return RaiseGuiError(GUI_ERROR_MENU_USED);
  }
  // The old menu is released before the new one is stored; setting the same menu again does not
  // detach it.
  if (TObject* old = menu.get(); old && old != m && menuHooks().attach) menuHooks().attach(old, nullptr, nullptr);
  menu = m;
  if (m && menuHooks().attach && !isMdiChild()) menuHooks().attach(m, this, hwnd);
  if (!m && hwnd && !isMdiChild()) SetMenu(hwnd, nullptr);
  // An MDI child's menu is the frame's business, so the frame is updated instead, if there is one.
  if (TForm* frame = isMdiChild() ? MdiFrame() : this) frame->updateMdiMenu();
  ReturnItem(value);
  return 0;
}

void TForm::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  ObjectProperty<&TForm::activeControlValue>(cls, "ActiveControl");
  ObjectProperty<&TForm::borderIconsObject>(cls, "BorderIcons");
  NumberProperty<&TForm::borderStyle, &TForm::setBorderStyle>(cls, "BorderStyle");
  Method<&TForm::bringToFrontMethod>(cls, "BringToFront");
  LogicalProperty<&TForm::escaping>(cls, "Cancel");
  Method<&TForm::closeMethod>(cls, "Close");
  NumberProperty<&TForm::formStyle, &TForm::setFormStyle>(cls, "FormStyle");
  Method<&TForm::hideMethod>(cls, "Hide");
  ObjectProperty<&TForm::iconObject>(cls, "Icon");
  Method<&TForm::showMethod>(cls, "Show");
  AddNativeProperty(cls, "Menu", &detail::methodCall<&TForm::menuGetter>, &detail::methodCall<&TForm::setMenu>);
  // The size limits are bound straight to their fields, with no setter: Perform reads them
  // whenever Windows asks, so a new value counts from the next such message.
  NumberProperty<&TForm::maxHeight, &TForm::maxHeight>(cls, "MaxHeight");
  NumberProperty<&TForm::maxWidth, &TForm::maxWidth>(cls, "MaxWidth");
  NumberProperty<&TForm::minHeight, &TForm::minHeight>(cls, "MinHeight");
  NumberProperty<&TForm::minWidth, &TForm::minWidth>(cls, "MinWidth");
  NumberProperty<&TForm::minLeft, &TForm::minLeft>(cls, "MinLeft");
  NumberProperty<&TForm::minTop, &TForm::minTop>(cls, "MinTop");
  NumberProperty<&TForm::modalResult, &TForm::modalResult>(cls, "ModalResult");
  EventProperty<&TForm::onClose>(cls, "OnClose");
  EventProperty<&TForm::onCloseQuery>(cls, "OnCloseQuery");
  EventProperty<&TForm::onCreate>(cls, "OnCreate");
  EventProperty<&TForm::onDestroy>(cls, "OnDestroy");
  EventProperty<&TForm::onHelp>(cls, "OnHelp");
  EventProperty<&TForm::onHide>(cls, "OnHide");
  EventProperty<&TForm::onShow>(cls, "OnShow");
  NumberProperty<&TForm::position, &TForm::setPosition>(cls, "Position");
  LogicalProperty<&TForm::showInTaskBar, &TForm::setShowInTaskBar>(cls, "ShowInTaskBar");
  Method<&TForm::showModalMethod>(cls, "ShowModal");
  NumberProperty<&TForm::windowState, &TForm::setWindowState>(cls, "WindowState");
  RegisterMdiMethods(cls);
}

}  // namespace tarn::gui
