// TWinControl's message dispatch: mouse, keyboard, focus, painting, colours and reflection.
#include <cstring>

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"
#include "gui/core/wincontrol.h"
#include "lib/nation/casetables.h"
#include "platform/win.h"
#include "vm/array.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn::gui {

using namespace win;

namespace {

// The casts to int16_t keep the sign, so a mouse position left of or above the window stays
// negative: a low word of 0xFFFB gives -5, not 65531.
int16_t loWord(LPARAM l) { return int16_t(l & 0xFFFF); }
int16_t hiWord(LPARAM l) { return int16_t((l >> 16) & 0xFFFF); }

// {Shift, Ctrl, Alt} held, for the mouse events.
Item keysArray() {
  // Array elements count from 1. GetKeyState sets the high bit while a key is down, which makes
  // its SHORT result negative, hence the tests against 0.
  Item a = newArray(3);
  *arrayElement(a, 1) = logicalItem(GetKeyState(VK_SHIFT) < 0);
  *arrayElement(a, 2) = logicalItem(GetKeyState(VK_CONTROL) < 0);
  *arrayElement(a, 3) = logicalItem(GetKeyState(VK_MENU) < 0);
  return a;
}

// The first fields of every WM_NOTIFY structure.
struct NotifyHeader {
  // WMNotify casts lParam straight to this struct, so the order and the types of the fields must
  // match the system's own header.
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

}  // namespace

// Last stop for a message. A control without a window hands it to TBaseControl; otherwise it goes
// to the procedure of the wrapped system class, or to DefWindowProc when there is none.
// CallWindowProc is used because defaultProc may not be a plain function pointer.
LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return TBaseControl::Perform(msg, wParam, lParam);
  return CallWindowProc(defaultProc ? defaultProc : DefWindowProc, hwnd, msg, wParam, lParam);
}

// Routes each window message to its virtual handler, so subclasses override the handler and not
// this switch. Before the window exists and after WMDestroy has cleared hwnd, everything goes to
// TBaseControl instead, because the handlers work on a real window.
LRESULT TWinControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return TBaseControl::Perform(msg, wParam, lParam);
  switch (msg) {
    case WM_DESTROY: return WMDestroy(wParam, lParam);
    case WM_MOVE: return WMMove(wParam, lParam);
    case WM_SIZE: return WMSize(wParam, lParam);
    case WM_SETFOCUS: return WMSetFocus(wParam, lParam);
    case WM_KILLFOCUS: return WMKillFocus(wParam, lParam);
    case WM_ENABLE: return WMEnable(wParam, lParam);
    case WM_PAINT: return WMPaint(wParam, lParam);
    case WM_ERASEBKGND: return WMEraseBkgnd(wParam, lParam);
    case WM_SYSCOLORCHANGE: return WMSysColorChange(wParam, lParam);
    case WM_SETCURSOR: return WMSetCursor(wParam, lParam);
    case WM_DRAWITEM: return WMDrawItem(wParam, lParam);
    case WM_MEASUREITEM: return WMMeasureItem(wParam, lParam);
    case WM_NOTIFY: return WMNotify(wParam, lParam);
    case WM_HELP: return WMHelp(wParam, lParam);
    case WM_CONTEXTMENU: return WMContextMenu(wParam, lParam);
    case WM_NCPAINT: return WMNCPaint(wParam, lParam);
    case WM_KEYDOWN: {
      // The notify target sees the key first and consumes it by answering true; neither an xBase
      // override nor WMKeyDown runs then.
      if (TWinControl* t = notifyTarget.get())
        if (t->ChildNotify(this, WM_KEYDOWN, int(wParam), 0)) return 0;
      MessageCall call(this, "WMKeyDown");
      // With no xBase method bound, the C++ handler is called directly. Otherwise the bound method
      // runs in its place, with both parameters cut to 32-bit numbers.
      if (!call.bound()) return WMKeyDown(wParam, lParam);
      call.number(int32_t(wParam)).number(int32_t(lParam)).run();
      const Item& r = *ReturnSlot();
      // An xBase override that returns something other than a number counts as having answered 0,
      // that is, handled.
      return isNumeric(r) ? LRESULT(numberOf(r)) : 0;
    }
    // Follows the same order as WM_KEYDOWN: notify target, then xBase override, then C++ handler.
    case WM_KEYUP: {
      if (TWinControl* t = notifyTarget.get())
        if (t->ChildNotify(this, WM_KEYUP, int(wParam), 0)) return 0;
      MessageCall call(this, "WMKeyUp");
      if (!call.bound()) return WMKeyUp(wParam, lParam);
      call.number(int32_t(wParam)).number(int32_t(lParam)).run();
      const Item& r = *ReturnSlot();
      return isNumeric(r) ? LRESULT(numberOf(r)) : 0;
    }
    case WM_CHAR: return WMChar(wParam, lParam);
    case WM_SYSCHAR: return WMSysChar(wParam, lParam);
    case WM_SYSCOMMAND: return WMSysCommand(wParam, lParam);
    case WM_COMMAND: return WMCommand(wParam, lParam);
    case WM_HSCROLL: return WMHScroll(wParam, lParam);
    case WM_VSCROLL: return WMVScroll(wParam, lParam);
    case WM_MENUSELECT: return WMMenuSelect(wParam, lParam);
    case WM_MENUCHAR: return WMMenuChar(wParam, lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return WMCtlColor(msg, wParam, lParam);
    case WM_MOUSEMOVE: return WMMouseMove(wParam, lParam);
    // Double clicks share the handler with presses, since Windows sends the double-click message
    // in place of the second button-down. WMButtonDown tells them apart by msg.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: return WMButtonDown(msg, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: return WMButtonUp(msg, wParam, lParam);
    case WM_MOUSEWHEEL: return WMMouseWheel(wParam, lParam);
    case WM_DROPFILES: return WMDropFiles(wParam, lParam);
    default: return DefaultHandler(msg, wParam, lParam);
  }
}

// --- mouse -----------------------------------------------------------------------------------

LRESULT TWinControl::WMButtonDown(UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT pt{loWord(lParam), hiWord(lParam)};
  // ChildWindowFromPoint answers the window itself when no child is under the point, and it also
  // finds disabled and hidden children. So the result is compared with hwnd, and the child's own
  // flags are checked before the press is passed on.
  HWND childHwnd = ChildWindowFromPoint(hwnd, pt);
  if (childHwnd && childHwnd != hwnd) {
    TWinControl* child = ControlOfWindow(childHwnd);
    if (child && child != this && child->enabled && child->visible) {
      MapWindowPoints(hwnd, childHwnd, &pt, 1);
      // The point is now in the child's coordinates and is packed again. The casts to uint16_t
      // stop a negative x from spreading its sign into the y half: x = -3, y = 7 packs as
      // 0x0007FFFD.
      return child->WMButtonDown(msg, wParam, LPARAM(uint16_t(pt.x)) | (LPARAM(uint16_t(pt.y)) << 16));
    }
  }
  bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK;
  bool right = msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK;
  TForm* f = form;
  bool escaping = f && f->escaping;
  // Hooks, events and focus changes below can run user code that destroys this control. The serial
  // taken here lets IsAlive notice that, and it is tested after each such step before a member is
  // touched again.
  uint64_t serial = this->serial();
  if (!dbl) {
    // A single press only asks the active control whether it may be left, and is dropped when it
    // may not. A double click requests the focus outright and is dropped when that fails. While
    // the form is escaping, neither check can stop the press.
    if (!nonFocusable && f) {
      TWinControl* active = f->activeControl.get();
      if (active && active != this && !active->CanLeave() && !escaping) return 0;
    }
  } else if (!escaping && !nonFocusable && !RequestFocus()) {
    return 0;
  }
  if (!IsAlive(this, serial)) return 0;
  if (nonFocusable)
    if (TWinControl* r = focusRedirect.get()) r->RequestFocus();
  if (!IsAlive(this, serial)) return 0;
  if (!dbl)
    if (TApplication* app = guiState().application) app->capturedControl = this;
  // Held weakly because the native procedure can move the focus, and the handlers that run then
  // may destroy the control that was active.
  Weak<TWinControl> activeBefore = f ? f->activeControl.get() : nullptr;
  DefaultHandler(msg, wParam, lParam);
  if (!IsAlive(this, serial)) return 0;
  if (!dbl && f) {
    TWinControl* activeNow = f->activeControl.get();
    if (activeNow != activeBefore.get() && activeBefore && activeBefore->hwnd)
      SendMessage(activeBefore->hwnd, WM_KILLFOCUS, 0, 0);
    if (hwnd && GetFocus() == hwnd && tabStop) ::tarn::win::SetFocus(hwnd);
  }
  if (!IsAlive(this, serial) || !hwnd) return 0;
  // Capturing the mouse brings the button-up here even when the button is released outside the
  // window; WMButtonUp gives the capture back.
  if (capturesMouse) SetCapture(hwnd);
  // Set only after the focus work above, because WMKillFocus clears pressed. Setting it earlier
  // could lose the click.
  pressed = true;
  (right ? dblClickRight : dblClickLeft) = dbl;
  mouseDownHook.run(this, pt.x, pt.y);
  if (!IsAlive(this, serial)) return 0;
  // The event reports the button as 1 for left and 2 for right, followed by the modifier keys
  // array.
  EventCall(onMouseDown, this).number(pt.x).number(pt.y).number(right ? 2 : 1).arg(keysArray()).run();
  return 0;
}

// Ends a press: native handling, release of the capture, the mouse-up hook and event, and only
// then the click or double click. A click therefore comes after OnMouseUp and needs a press that
// began on this control.
LRESULT TWinControl::WMButtonUp(UINT msg, WPARAM wParam, LPARAM lParam) {
  int x = loWord(lParam), y = hiWord(lParam);
  bool right = msg == WM_RBUTTONUP;
  uint64_t serial = this->serial();
  DefaultHandler(msg, wParam, lParam);
  if (!IsAlive(this, serial)) return 0;
  // Released only when this window holds the capture, so a capture taken by another window in the
  // meantime is left alone.
  if (capturesMouse && GetCapture() == hwnd) ReleaseCapture();
  if (TApplication* app = guiState().application) app->capturedControl = nullptr;
  mouseUpHook.run(this, x, y);
  if (!IsAlive(this, serial)) return 0;
  EventCall(onMouseUp, this).number(x).number(y).number(right ? 2 : 1).arg(keysArray()).run();
  if (!IsAlive(this, serial)) return 0;
  // The flag is copied and cleared before any click code runs, so messages handled inside a click
  // handler do not find the control still pressed.
  bool wasPressed = pressed;
  pressed = false;
  if (lParam == -1) return 0;  // the pressed state ended by a modal operation
  // Releasing the button outside the control cancels the click. Both edges count as inside: with a
  // width of 100, x from 0 to 100 is accepted.
  if (wasPressed && x >= 0 && x <= width && y >= 0 && y <= height) {
    bool dbl = right ? dblClickRight : dblClickLeft;
    // The flag was set by the press that began this pair. A full double click thus gives one Click
    // for the first release and one OnDblClick for the second, not two of each.
    if (dbl) {
      dblClickHook.run(this, x, y);
      if (!IsAlive(this, serial)) return 0;
      EventCall(onDblClick, this).run();
    } else {
      Click();
    }
  }
  return 0;
}

LRESULT TWinControl::WMMouseMove(WPARAM wParam, LPARAM lParam) {
  int x = loWord(lParam), y = hiWord(lParam);
  uint64_t serial = this->serial();
  DefaultHandler(WM_MOUSEMOVE, wParam, lParam);
  if (!IsAlive(this, serial)) return 0;
  mouseMoveHook.run(this, x, y);
  if (!IsAlive(this, serial)) return 0;
  // One button number is reported: 1 when the left button is held, even together with the right, 2
  // for the right alone, and 0 for neither.
  int button = (wParam & MK_LBUTTON) ? 1 : (wParam & MK_RBUTTON) ? 2 : 0;
  EventCall(onMouseMove, this).number(x).number(y).number(button).arg(keysArray()).run();
  return 0;
}

LRESULT TWinControl::WMMouseWheel(WPARAM wParam, LPARAM lParam) {
  // Windows sends the wheel message to the focused window, so other controls pass it to their
  // form. The form then looks up the control under the pointer, which is the one that gets the
  // event.
  if (!is(KIND_FORM)) {
    if (form && form->hwnd && form != static_cast<TBaseControl*>(this))
      return form->WMMouseWheel(wParam, lParam);
    return 0;
  }
  TApplication* app = guiState().application;
  POINT pt{};
  GetCursorPos(&pt);
  TBaseControl* target = app ? app->ControlAt(pt) : nullptr;
  if (!target) return 0;
  TForm* targetForm = target->form;
  // A form whose window is disabled, for example behind a modal dialog, gets no wheel events even
  // with the pointer over it.
  if (targetForm && targetForm->hwnd && !IsWindowEnabled(targetForm->hwnd)) return 0;
  // fine-grained wheels send less than a notch: keep the remainder for the next message
  wheelRemainder_ += int16_t((wParam >> 16) & 0xFFFF);
  // WHEEL_DELTA is 120. With 50 kept and 100 arriving, the sum of 150 gives 1 notch and keeps 30.
  // Division truncates toward zero, so -150 gives -1 and keeps -30, and both directions behave
  // alike.
  int notches = wheelRemainder_ / WHEEL_DELTA;
  wheelRemainder_ -= notches * WHEEL_DELTA;
  if (notches == 0) return 0;
  uint64_t serial = target->serial();
  // The hook takes the direction (1 for positive, else 0) and the count as separate values; the
  // event below takes one signed number.
  target->wheelHook.run(target, notches > 0 ? 1 : 0, notches > 0 ? notches : -notches);
  if (!IsAlive(target, serial)) return 0;
  EventCall(target->onMouseWheel, target).number(notches).run();
  return 0;
}

// --- keyboard ----------------------------------------------------------------------------------

bool TWinControl::defaultKeyDown(WPARAM* keyInOut) {
  uint64_t serial = this->serial();
  // The key goes to OnKeyDown by reference, and everything after the event uses the value the
  // handler left. Setting it to 0 means no navigation key matches below.
  RefArg key(intItem(int32_t(*keyInOut)));
  EventCall(onKeyDown, this).ref(key).run();
  // A control destroyed by its own handler answers "consumed", so the caller stops at once.
  if (!IsAlive(this, serial)) return true;
  WPARAM k = WPARAM(key.number());
  *keyInOut = k;
  TForm* f = form;
  if (!f) return false;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  if (k == VK_TAB) {
    // The hook runs before the focus moves and may destroy the control, hence the check that
    // follows. Tab counts as consumed either way, and Shift reverses its direction.
    BeforeNavigate();
    if (IsAlive(this, serial)) f->FocusNext(this, !shift, true, false);
    return true;
  }
  // Each navigation key has a bit in tabKeyFlags, while bit 1 switches them all off through
  // tabKeys(). With flags 36 (32 + 4), Enter and Down move the focus; with 37 neither does. Keys
  // outside this list get flag 0 and fall through.
  uint8_t flag = k == VK_RETURN ? 32 : k == VK_DOWN ? 4 : k == VK_RIGHT ? 16 : k == VK_UP ? 2 : k == VK_LEFT ? 8 : 0;
  if (flag && (tabKeyFlags & flag) && tabKeys()) {
    BeforeNavigate();
    bool forward = k == VK_RETURN || k == VK_DOWN || k == VK_RIGHT;
    if (IsAlive(this, serial)) f->FocusNext(this, forward, false, true);
    return true;
  }
  if (k == VK_ESCAPE) {
    if (TWinControl* c = f->CancelControl()) {
      // While escaping is set, a control that refuses to be left cannot hold the focus:
      // WMKillFocus and WMButtonDown both disregard the refusal. Without it, Escape could not
      // reach the cancel button from a field with invalid input.
      f->escaping = true;
      bool took = c->RequestFocus();
      if (IsAlive(f, f->serial())) f->escaping = false;
      // The cancel control is clicked only if it took the focus; otherwise Escape goes on as an
      // ordinary key.
      if (took && IsAlive(c, c->serial())) {
        c->Click();
        return true;
      }
    }
  }
  return false;
}

LRESULT TWinControl::WMKeyDown(WPARAM wParam, LPARAM lParam) {
  TForm* f = form;
  // A key that reaches the form itself belongs to its active control, so the focus is put there
  // and the key is handled by that control.
  if (is(KIND_FORM) && f) {
    TWinControl* active = f->activeControl.get();
    if (active && active != this && active->hwnd) {
      active->RequestFocus();
      if (IsAlive(active, active->serial())) return active->WMKeyDown(wParam, lParam);
      return 0;
    }
  }
  uint64_t serial = this->serial();
  WPARAM key = wParam;
  // The order decides who wins: OnKeyDown, then the navigation keys, then menu shortcuts, and last
  // the native procedure, which gets the key as the handler changed it.
  if (defaultKeyDown(&key)) return 0;
  if (!IsAlive(this, serial)) return 0;
  if (f && f->MenuShortcut(int(key))) return 0;
  if (!IsAlive(this, serial)) return 0;
  return DefaultHandler(WM_KEYDOWN, key, lParam);
}

LRESULT TWinControl::WMKeyUp(WPARAM wParam, LPARAM lParam) { return DefaultHandler(WM_KEYUP, wParam, lParam); }
LRESULT TWinControl::WMChar(WPARAM wParam, LPARAM lParam) { return DefaultHandler(WM_CHAR, wParam, lParam); }

LRESULT TWinControl::WMSysChar(WPARAM wParam, LPARAM lParam) {
  char c = char(ToUpper(uint8_t(wParam)));
  if (TForm* f = form) {
    // Menu accelerators win over those of controls. A match returns 0 without the default
    // handling, so Windows does not also try the character on the system or menu bar.
    if (f->MenuAccelerator(c)) return 0;
    if (TWinControl* target = f->FindAccelerator(c)) {
      target->Accelerate();
      return 0;
    }
  }
  return DefaultHandler(WM_SYSCHAR, wParam, lParam);
}

// --- focus ---------------------------------------------------------------------------------------

LRESULT TWinControl::WMSetFocus(WPARAM wParam, LPARAM lParam) {
  if (TWinControl* r = focusRedirect.get()) {
    // A successful redirect ends the handling here, so this control neither becomes active nor
    // fires OnEnter. If the redirect refuses, the focus is taken as usual.
    if (r->RequestFocus()) return 0;
  }
  validating = false;
  TForm* f = form;
  uint64_t serial = this->serial();
  if (!nonFocusable && f && f != static_cast<TBaseControl*>(this)) {
    TWinControl* active = f->activeControl.get();
    // WMKillFocus leaves validating set on a control that refused to be left. Finding it here
    // means the focus moved natively all the same, so it is sent back and no enter or exit event
    // fires.
    if (active && active != this && active->validating) {
      active->RequestFocus();
      return 0;
    }
    // Guards against re-entry: an OnExit or OnEnter handler that moves the focus brings another
    // WM_SETFOCUS here, which must not start a second round of events.
    if (!f->focusChanging) {
      f->focusChanging = true;
      if (active != this) {
        // OnExit runs while the old control is still the active one and receives the new one as
        // its argument. The form's activeControl changes next, so OnEnter already sees this
        // control as active.
        if (active && active != f) EventCall(active->onExit, active).object(this).run();
        if (IsAlive(f, f->serial()) && IsAlive(this, serial)) {
          f->activeControl = this;
          if (TApplication* app = guiState().application) app->currentControl = this;
          EventCall(onEnter, this).run();
        }
      }
      if (IsAlive(f, f->serial())) f->focusChanging = false;
    }
  }
  if (!IsAlive(this, serial)) return 0;
  LRESULT r = DefaultHandler(WM_SETFOCUS, wParam, lParam);
  if (IsAlive(this, serial)) focused = true;
  return r;
}

LRESULT TWinControl::WMKillFocus(WPARAM wParam, LPARAM lParam) {
  pressed = false;
  TForm* f = form;
  TWinControl* active = f ? f->activeControl.get() : nullptr;
  // A check is already running or was refused. CanLeave may itself cause focus changes, for
  // example by showing a message box, and this keeps it from being asked again.
  if (active && active->validating) return 0;
  if (active) active->validating = true;
  // A refusal returns with validating still true, which is the mark WMSetFocus of the next control
  // looks for. The native procedure is not told of the loss, and focused stays set.
  if (active && !active->CanLeave() && !(f && f->escaping)) return 0;
  if (active && IsAlive(active, active->serial())) active->validating = false;
  focused = false;
  return DefaultHandler(WM_KILLFOCUS, wParam, lParam);
}

// --- painting ------------------------------------------------------------------------------------

LRESULT TWinControl::WMPaint(WPARAM wParam, LPARAM lParam) {
  // A paint with a device context already given, or with buffering turned off, goes straight to
  // the native procedure, without the overlay or OnPaint.
  if (wParam || noDoubleBuffer) return DefaultHandler(WM_PAINT, wParam, lParam);
  // The handlers below may destroy the control; the paint ends on the window it began with.
  BufferedPaint paint(hwnd);
  HDC mem = paint.dc();
  uint64_t serial = this->serial();
  // Everything is drawn into the memory context from back to front: background, native content,
  // overlay, then OnPaint on top. The context is passed in both parameters because that is how
  // WMEraseBkgnd recognises a buffered paint.
  WMEraseBkgnd(WPARAM(mem), LPARAM(mem));
  if (IsAlive(this, serial)) DefaultHandler(WM_PAINT, WPARAM(mem), lParam);
  if (IsAlive(this, serial)) PaintOverlay(mem);
  // The device context reaches xBase as a 32-bit number; Windows handles have no more than 32
  // significant bits, so nothing is lost.
  if (IsAlive(this, serial)) EventCall(onPaint, this).number(int32_t(reinterpret_cast<uintptr_t>(mem))).run();
  return 0;
}

LRESULT TWinControl::WMEraseBkgnd(WPARAM wParam, LPARAM lParam) {
  // A normal erase message does not carry the context in both parameters. It is answered with 1,
  // "already erased", and draws nothing, which avoids flicker before the buffered paint.
  if (wParam != WPARAM(lParam) || !wParam) return 1;
  RECT client{};
  ::tarn::win::GetClientRect(hwnd, &client);
  FillRect(reinterpret_cast<HDC>(wParam), &client, brushHandle());
  return 1;
}

LRESULT TWinControl::WMNCPaint(WPARAM wParam, LPARAM lParam) {
  LRESULT r = DefaultHandler(WM_NCPAINT, wParam, lParam);
  // The context is fetched only when a handler is there to use it, and each GetDC is paired with a
  // ReleaseDC after the event.
  if (onPaint.assigned() && hwnd) {
    HDC dc = GetDC(hwnd);
    EventCall(onPaint, this).number(int32_t(reinterpret_cast<uintptr_t>(dc))).run();
    ReleaseDC(hwnd, dc);
  }
  return r;
}

LRESULT TWinControl::WMSysColorChange(WPARAM wParam, LPARAM lParam) {
  brushColor_ = 0x7FFFFFFF;  // resolve system colours anew
  brushHandle();
  // Windows sends this message to top-level windows only, so it is handed down by hand. Children
  // without a window are skipped.
  if (controls_)
    for (int32_t i = 0; i < controls_->count(); ++i) {
      auto* c = static_cast<TBaseControl*>(controls_->at(i));
      if (c->is(KIND_WINCONTROL) && static_cast<TWinControl*>(c)->hwnd)
        SendMessage(static_cast<TWinControl*>(c)->hwnd, WM_SYSCOLORCHANGE, wParam, lParam);
    }
  return DefaultHandler(WM_SYSCOLORCHANGE, wParam, lParam);
}

LRESULT TWinControl::WMCtlColor(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Windows asks the parent for a child's colours, and lParam names the child. An unknown window,
  // or this control itself, gets the native colours.
  TWinControl* child = FindControl(reinterpret_cast<HWND>(lParam));
  if (!child || child == this) return DefaultHandler(msg, wParam, lParam);
  // A child that follows its parent's colour uses the parent's current value; with no parent it
  // falls back to its own.
  int32_t bg = child->parentColor && child->parent ? child->parent->color : child->color;
  if (msg == WM_CTLCOLORSCROLLBAR && bg == -1) return DefaultHandler(msg, wParam, lParam);
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, ResolveColor(bg));
  // The system fills the child's background with this brush and does not free it.
  return reinterpret_cast<LRESULT>(child->brushHandle());
}

// --- reflection, menus, help, cursors, files ---------------------------------------------------------

LRESULT TWinControl::CNCommand(WPARAM wParam, LPARAM lParam) { return DefaultHandler(WM_COMMAND, wParam, lParam); }
LRESULT TWinControl::CNNotify(WPARAM wParam, LPARAM lParam) { return DefaultHandler(WM_NOTIFY, wParam, lParam); }

LRESULT TWinControl::WMCommand(WPARAM wParam, LPARAM lParam) {
  // A nonzero lParam is the window of the control that sent the command, so the message is
  // reflected to that child as CNCommand. Zero means a menu or an accelerator key.
  if (lParam) {
    if (TWinControl* child = FindControl(reinterpret_cast<HWND>(lParam)); child && child != this)
      return child->CNCommand(wParam, lParam);
    return DefaultHandler(WM_COMMAND, wParam, lParam);
  }
  // The high word is 0 for a menu and 1 for an accelerator key. Menu item 105 arrives as
  // 0x00000069 and goes to the form; 0x00010069 goes to the native procedure.
  if (wParam < 0x10000 && form && form->MenuCommand(this, int(wParam & 0xFFFF))) return 0;
  return DefaultHandler(WM_COMMAND, wParam, lParam);
}

LRESULT TWinControl::WMNotify(WPARAM wParam, LPARAM lParam) {
  auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
  if (header)
    if (TWinControl* child = FindControl(header->hwndFrom); child && child != this)
      return child->CNNotify(wParam, lParam);
  return DefaultHandler(WM_NOTIFY, wParam, lParam);
}

LRESULT TWinControl::WMDrawItem(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // For menus hwndItem holds a menu handle, not a window, so only other item types are looked up
  // among the controls.
  if (item && item->CtlType != ODT_MENU)
    if (TWinControl* child = FindControl(static_cast<HWND>(item->hwndItem)); child && child != this)
      return child->WMDrawItem(wParam, lParam);
  if (item && item->CtlType == ODT_MENU && form && form->MenuDrawItem(this, lParam)) return 1;
  return DefaultHandler(WM_DRAWITEM, wParam, lParam);
}

LRESULT TWinControl::WMMeasureItem(WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
  // The measure structure carries no window handle, so unlike WMDrawItem there is no child to pass
  // it to; only menus are treated here.
  if (item && item->CtlType == ODT_MENU && form && form->MenuMeasureItem(this, lParam)) return 1;
  return DefaultHandler(WM_MEASUREITEM, wParam, lParam);
}

LRESULT TWinControl::WMHScroll(WPARAM wParam, LPARAM lParam) {
  // A scroll bar's message arrives at its parent with the bar's window in lParam. It is resent to
  // that window with lParam 0, so the receiver takes it as its own and does not forward it again.
  if (lParam && reinterpret_cast<HWND>(lParam) != hwnd) SendMessage(reinterpret_cast<HWND>(lParam), WM_HSCROLL, wParam, 0);
  return DefaultHandler(WM_HSCROLL, wParam, lParam);
}

LRESULT TWinControl::WMVScroll(WPARAM wParam, LPARAM lParam) {
  if (lParam && reinterpret_cast<HWND>(lParam) != hwnd) SendMessage(reinterpret_cast<HWND>(lParam), WM_VSCROLL, wParam, 0);
  return DefaultHandler(WM_VSCROLL, wParam, lParam);
}

LRESULT TWinControl::WMMenuChar(WPARAM wParam, LPARAM lParam) {
  if (form && menuHooks().menuChar) {
    // A nonzero answer from the hook is the final result; 0 leaves the character to the native
    // procedure.
    if (LRESULT r = menuHooks().menuChar(form, char(wParam & 0xFF), reinterpret_cast<HMENU>(lParam))) return r;
  }
  return DefaultHandler(WM_MENUCHAR, wParam, lParam);
}

LRESULT TWinControl::WMMenuSelect(WPARAM wParam, LPARAM lParam) {
  if (form && menuHooks().select)
    menuHooks().select(form, int(wParam & 0xFFFF), UINT((wParam >> 16) & 0xFFFF), reinterpret_cast<HMENU>(lParam));
  return DefaultHandler(WM_MENUSELECT, wParam, lParam);
}

LRESULT TWinControl::WMContextMenu(WPARAM wParam, LPARAM lParam) {
  // wParam names the window that was clicked, which can be a child whose message came up to this
  // one. That child's menu is used; when the window is not a known control, this control's own is.
  TWinControl* target = FindControl(reinterpret_cast<HWND>(wParam));
  if (!target) target = this;
  TObject* menu = target->popupMenu.get();
  if (!menu) return DefaultHandler(WM_CONTEXTMENU, wParam, lParam);
  // The mouse position comes in screen coordinates already, so only the keyboard case below needs
  // ClientToScreen.
  POINT pt{loWord(lParam), hiWord(lParam)};
  if (lParam == -1) {
    // opened from the keyboard: at the control's origin
    pt = {0, 0};
    ClientToScreen(target->hwnd, &pt);
  }
  if (TApplication* app = guiState().application) app->PopupAt(menu, target, pt);
  return 0;
}

LRESULT TWinControl::WMHelp(WPARAM wParam, LPARAM lParam) {
  // A control with neither a help context nor a keyword leaves the request to its form. The form
  // handles it itself even when it has none, which ends the chain.
  if (!helpContext && helpKeyword.empty() && form && form != static_cast<TBaseControl*>(this))
    return form->WMHelp(wParam, lParam);
  TApplication* app = guiState().application;
  if (!app) return 0;
  app->ShowHelp(this, helpContext, helpKeyword);
  return 0;
}

LRESULT TWinControl::WMSetCursor(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(wParam) == hwnd && loWord(lParam) == HTCLIENT) {
    if (TApplication* app = guiState().application) {
      app->ShowCursorOf(this);
      // Answering 1 stops further processing, so the native procedure does not replace the cursor
      // just shown.
      return 1;
    }
  }
  // HTERROR is -2, so this comparison relies on loWord keeping the sign. It is reported for a
  // press on a disabled window, as when a modal dialog is open; the application's active popup is
  // then brought to the front.
  if (loWord(lParam) == HTERROR && (uint16_t(hiWord(lParam)) == WM_LBUTTONDOWN)) {
    if (TApplication* app = guiState().application; app && app->window) {
      HWND popup = GetLastActivePopup(app->window);
      if (GetForegroundWindow() != popup && popup && IsWindowVisible(popup) && IsWindowEnabled(popup)) {
        SetForegroundWindow(popup);
        return 0;
      }
    }
  }
  return DefaultHandler(WM_SETCURSOR, wParam, lParam);
}

LRESULT TWinControl::WMDropFiles(WPARAM wParam, LPARAM lParam) {
  auto drop = reinterpret_cast<HDROP>(wParam);
  if (onDragDrop.assigned()) {
    POINT pt{};
    DragQueryPoint(drop, &pt);
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    Item files = newArray(count);
    // The holder takes the array before any text is stored, and all later use goes through *held.
    // Each NewHolder must be matched by the ReleaseHolder below.
    Item* held = NewHolder(&files);
    for (UINT i = 0; i < count; ++i) {
      // ask for the length first: paths are not cut at 260 characters
      UINT n = DragQueryFile(drop, i, nullptr, 0);
      // The reported length leaves out the terminating zero that DragQueryFile writes, so a
      // 5-character path needs a buffer of 6 and is then cut back to 5.
      std::string name(n + 1, '\0');
      DragQueryFile(drop, i, name.data(), n + 1);
      name.resize(n);
      arraySetText(*held, i + 1, name.data(), uint32_t(name.size()));
    }
    EventCall(onDragDrop, this).number(pt.x).number(pt.y).arg(*held).run();
    ReleaseHolder(held);
  }
  // Frees the memory Windows set aside for the drop, so it runs even when no handler is assigned.
  // It uses only the local handle and does not depend on the control surviving the event.
  DragFinish(drop);
  return 0;
}

// --- size, move, destroy, enable ------------------------------------------------------------------

LRESULT TWinControl::WMSize(WPARAM wParam, LPARAM lParam) {
  uint64_t serial = this->serial();
  // The new bounds are read first, so the native procedure, the alignment of children and OnResize
  // all work with the new size.
  readBoundsFromWindow();
  UpdateNonClient();
  DefaultHandler(WM_SIZE, wParam, lParam);
  if (!IsAlive(this, serial)) return 0;
  AlignControls();
  if (!IsAlive(this, serial)) return 0;
  TApplication* app = guiState().application;
  bool creating = form && (form->state & STATE_CREATING);
  // OnResize is held back while the form is being created and until the application is running;
  // the children are aligned in any case.
  if (!creating && app && app->running) EventCall(onResize, this).run();
  if (!IsAlive(this, serial)) return 0;
  if (TWinControl* t = notifyTarget.get()) t->ChildNotify(this, 5, 0, 0);
  return 0;
}

LRESULT TWinControl::WMMove(WPARAM wParam, LPARAM lParam) {
  uint64_t serial = this->serial();
  DefaultHandler(WM_MOVE, wParam, lParam);
  if (!IsAlive(this, serial)) return 0;
  readBoundsFromWindow();
  bool creating = form && (form->state & STATE_CREATING);
  // Unlike OnResize, OnMove does not wait for the application to run; only the creation of the
  // form holds it back.
  if (!creating) EventCall(onMove, this).run();
  if (!IsAlive(this, serial)) return 0;
  if (TWinControl* t = notifyTarget.get()) t->ChildNotify(this, 3, 0, 0);
  return 0;
}

LRESULT TWinControl::WMDestroy(WPARAM wParam, LPARAM lParam) {
  // hwnd is cleared before the native procedure runs, so code called from there already sees a
  // control without a window. DefaultHandler would then go to TBaseControl, which is why the old
  // handle and procedure are saved and called directly.
  HWND old = hwnd;
  WNDPROC proc = defaultProc ? defaultProc : DefWindowProc;
  hwnd = nullptr;
  showing = false;
  return CallWindowProc(proc, old, WM_DESTROY, wParam, lParam);
}

LRESULT TWinControl::WMEnable(WPARAM wParam, LPARAM lParam) {
  // Keeps the flag in step with the window when it is enabled or disabled directly through
  // Windows.
  enabled = wParam != 0;
  return DefaultHandler(WM_ENABLE, wParam, lParam);
}

LRESULT TWinControl::WMSysCommand(WPARAM wParam, LPARAM lParam) {
  return DefaultHandler(WM_SYSCOMMAND, wParam, lParam);
}

}  // namespace tarn::gui
