/*
 * Gives a control a real window and keeps the two in step. CreateParams describes the window,
 * CreateWnd registers the class, creates the window and hooks it, and from then on ControlWndProc
 * passes each message to the control's Perform. Windows are made on demand, parents before
 * children, either by HandleNeeded or by UpdateShowing when a control becomes visible. Property
 * setters store the value and also change the window if there is one. Many steps call out to code
 * that can destroy the control, so they compare its serial before going on.
 */
#include "gui/core/wincontrol.h"

#include "gui/core/brush.h"
#include "gui/core/font.h"

#include <cstring>

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/guierror.h"
#include "gui/core/guistate.h"
#include "platform/win.h"
#include "object/classtable.h"
#include "vm/array.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

TWinControl* ControlOfWindow(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  // The user data is a control pointer only in windows hooked by CreateWnd; in any other window it
  // could be anything, so the procedure is checked before the cast.
  if (GetWindowLongPtr(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&ControlWndProc))
    return nullptr;
  return reinterpret_cast<TWinControl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

LRESULT ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  // Teardown clears the user data before it restores the old procedure, so a message arriving in
  // between ends up here without a control.
  if (!control) return DefWindowProc(hwnd, msg, wParam, lParam);
  return control->Perform(msg, wParam, lParam);
}

TWinControl::TWinControl() {
  setKind(KIND_WINCONTROL);
  className = "TWinControl";
}

void TWinControl::Create(TOwnedObject* owner) { TBaseControl::Create(owner); }

void TWinControl::insertControl(TBaseControl* child) {
  if (!controls_) controls_ = new TPointerList();
  // A child is listed once, however often it is inserted; the list order later decides alignment
  // and Z order.
  if (controls_->indexOf(child) < 0) controls_->add(child);
}

void TWinControl::removeControl(TBaseControl* child) {
  if (!controls_) return;
  controls_->remove(child);
  // controls_ is null when there are no children, so code that calls out while looping must test
  // it again.
  if (controls_->count() == 0) {
    delete controls_;
    controls_ = nullptr;
  }
}

void TWinControl::RemoveComponent(TOwnedObject* child) {
  if (child && child->is(KIND_CONTROL)) {
    auto* c = static_cast<TBaseControl*>(child);
    // Owner and parent can be different controls. When this one is both, the child must also leave
    // controls_, or a pointer to a freed object would stay there.
    if (c->parent == this) {
      removeControl(c);
      c->parent = nullptr;
    }
  }
  TOwnedObject::RemoveComponent(child);
}

void TWinControl::Destroy() {
  // The form is told first, while the control is still whole. The window goes before the brush it
  // may be painting with, and the child list goes last because the inherited Destroy still edits
  // it through RemoveComponent.
  if (form && form != static_cast<TBaseControl*>(this)) form->ControlGone(this);
  helpKeyword.clear();
  DestroyWindowHandle();
  if (brush_) DeleteObject(brush_);
  brush_ = nullptr;
  if (TObject* b = brushObject_.get()) b->Free();
  for (Event* e : {&onDragDrop, &onEnter, &onExit, &onKeyDown, &onPaint}) e->clear();
  TBaseControl::Destroy();
  delete controls_;
  controls_ = nullptr;
}

HBRUSH TWinControl::brushHandle() {
  int32_t want = color;
  if (parentColor && parent) want = parent->color;
  if (!brush_ || brushColor_ != want) {
    // The old brush is deleted when the wanted colour changes, so callers should ask for the
    // handle each time instead of keeping it.
    if (brush_) DeleteObject(brush_);
    brush_ = CreateSolidBrush(ResolveColor(want));
    brushColor_ = want;
  }
  return brush_;
}

// --- window creation ------------------------------------------------------------------------

void TWinControl::CreateParams(CreateParamsData* p) {
  // Before a window exists text_ holds the caption. Subclasses call this first and then adjust the
  // result, as TTimer does to drop styles.
  p->caption = text_;
  p->style = WS_CHILD | WS_CLIPSIBLINGS;
  if (container) {
    p->style |= WS_CLIPCHILDREN;
    p->exStyle |= WS_EX_CONTROLPARENT;
  }
  if (!enabled) p->style |= WS_DISABLED;
  if (tabStop) p->style |= WS_TABSTOP;
  p->x = left;
  p->y = top;
  p->width = width;
  p->height = height;
  // A control without a parent object can still be a child window if parentWindow was set, as
  // TTimer does with the application's window.
  p->parent = parent ? parent->hwnd : parentWindow;
  p->className = className;
  p->windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  p->windowClass.lpfnWndProc = DefWindowProc;
  p->windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  p->windowClass.hInstance = guiState().instance;
}

namespace {

// Copies a system class's description for a control that wraps it.
bool copySystemClass(CreateParamsData* p) {
  WNDCLASS sys{};
  // Looks under the program's instance, then among the system's classes, then under the instance
  // in the description. If none knows the class, p is left as it was.
  if (!GetClassInfo(guiState().instance, p->systemClassName.c_str(), &sys) &&
      !GetClassInfo(nullptr, p->systemClassName.c_str(), &sys) &&
      !GetClassInfo(p->windowClass.hInstance, p->systemClassName.c_str(), &sys))
    return false;
  HINSTANCE own = p->windowClass.hInstance;
  p->windowClass = sys;
  // The copy is registered under the control's own class name and this instance, so the system
  // class itself stays untouched.
  p->windowClass.hInstance = own;
  p->windowClass.style &= ~(CS_GLOBALCLASS | CS_PARENTDC | CS_CLASSDC | CS_OWNDC);
  p->windowClass.style |= CS_HREDRAW | CS_VREDRAW;
  return true;
}

}  // namespace

bool TWinControl::CreateWindowHandle(CreateParamsData* p) {
  // Messages sent during this call, such as WM_CREATE, go to the class's procedure and not to
  // Perform, because CreateWnd hooks the window only after it returns.
  hwnd = CreateWindowEx(p->exStyle, p->className.c_str(), p->caption.c_str(), p->style, p->x,
                        p->y, p->width, p->height, p->parent, nullptr, guiState().instance,
                        nullptr);
  return hwnd != nullptr;
}

bool TWinControl::CreateWnd() {
  CreateParamsData p;
  CreateParams(&p);
  if (!p.systemClassName.empty()) copySystemClass(&p);
  // CreateWindowEx would refuse a child window without a parent, so this case gets an error of its
  // own.
  if ((p.style & WS_CHILD) && !p.parent) {
    RaiseGuiErrorDeep(GUI_ERROR_NO_PARENT);
    return false;
  }
  p.windowClass.lpszClassName = p.className.c_str();
  WNDCLASS existing{};
  // The first control of a class name registers it; later ones find it and take the default
  // procedure from the registered class, not from their own description.
  if (!GetClassInfo(p.windowClass.hInstance, p.className.c_str(), &existing)) {
    if (!RegisterClass(&p.windowClass)) {
      RaiseGuiErrorDeep(GUI_ERROR_REGISTER_CLASS, p.className.c_str());
      return false;
    }
    defaultProc = p.windowClass.lpfnWndProc;
  } else {
    defaultProc = existing.lpfnWndProc;
  }
  if (!CreateWindowHandle(&p)) {
    hwnd = nullptr;
    RaiseGuiErrorDeep(GUI_ERROR_CREATE_WINDOW, p.className.c_str());
    return false;
  }
  // Stored before the procedure is swapped, so the first message to reach ControlWndProc already
  // finds its control.
  SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
  // The window's actual procedure wins over the one noted from the class. ControlWndProc itself is
  // excluded, since as its own default it would call itself without end.
  if (current && current != &ControlWndProc) defaultProc = current;
  SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlWndProc));
  // From here on the window holds the text.
  text_.clear();
  // The order matters: the actual bounds are needed to work out the frame extents, and the extents
  // are needed to turn a requested client size into a window size.
  readBoundsFromWindow();
  UpdateNonClient();
  replayClientSize();
  SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle()), 1);
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  showing = false;
  if (parent) parent->ChildCreated(this);
  return true;
}

void TWinControl::readBoundsFromWindow() {
  if (!hwnd) return;
  RECT r{};
  // A minimised window reports the place of its icon, so the restored rectangle is used instead.
  if (IsIconic(hwnd)) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    r = wp.rcNormalPosition;
  } else {
    GetWindowRect(hwnd, &r);
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) {
      HWND parentHwnd = GetParent(hwnd);
      POINT pts[2] = {{r.left, r.top}, {r.right, r.bottom}};
      // Child positions are relative to the parent's client area. With that area at screen
      // position (100, 200), a window spanning (110, 220) to (210, 250) gets left 10, top 20,
      // width 100 and height 30.
      MapWindowPoints(nullptr, parentHwnd, pts, 2);
      r = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    }
  }
  left = r.left;
  top = r.top;
  width = r.right - r.left;
  height = r.bottom - r.top;
}

void TWinControl::UpdateNonClient() {
  if (!hwnd) return;
  RECT c{};
  GetClientRect(&c);  // a form's own: an iconic form keeps its restored extents
  // The extents are what the frame adds around the client area: a width of 200 with a client width
  // of 184 gives 16.
  hExtent = width - (c.right - c.left);
  vExtent = height - (c.bottom - c.top);
}

void TWinControl::replayClientSize() {
  if (pendingClientHeight) {
    // Cleared before the call so that a nested replay does not apply it twice. A requested client
    // height of 300 with a vExtent of 39 sets a window height of 339.
    pendingClientHeight = false;
    SetBounds(left, top, width, requestedClientHeight + vExtent);
  }
  if (pendingClientWidth) {
    pendingClientWidth = false;
    SetBounds(left, top, requestedClientWidth + hExtent, height);
  }
}

bool TWinControl::CreateHandle() {
  uint64_t serial = this->serial();
  if (!CreateWnd()) return false;
  // CreateWnd notifies the parent and sends messages, and code run from there may have destroyed
  // this control.
  if (!IsAlive(this, serial)) return false;
  if (dragDrop) DragAcceptFiles(hwnd, TRUE);
  if (parent && parent->controls_) {
    int32_t at = parent->controls_->indexOf(this);
    for (int32_t i = at + 1; i < parent->controls_->count(); ++i) {
      auto* next = static_cast<TBaseControl*>(parent->controls_->at(i));
      if (!next->is(KIND_WINCONTROL)) continue;
      HWND nextHwnd = static_cast<TWinControl*>(next)->hwnd;
      // Siblings without a window have no place in the Z order, so the search goes on to the next
      // one that has one.
      if (!nextHwnd) continue;
      // keep list order in the Z order: this window lies just before the next sibling's
      HWND prev = GetWindow(nextHwnd, GW_HWNDPREV);
      SetWindowPos(hwnd, prev ? prev : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    }
  }
  return true;
}

bool TWinControl::HandleNeeded() {
  if (hwnd) return true;
  // The parent's window must exist first, so the call climbs to the topmost ancestor without one
  // and creates downwards.
  if (parent && !parent->HandleNeeded()) return false;
  return CreateHandle();
}

void TWinControl::DestroyWindowHandle() {
  if (!hwnd) return;
  HWND old = hwnd;
  // Unhooked before destruction, so the messages that DestroyWindow sends reach the default
  // procedure and not this object. Clearing hwnd early also makes a nested call return at once.
  SetWindowLongPtr(old, GWLP_USERDATA, 0);
  SetWindowLongPtr(old, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(defaultProc ? defaultProc : DefWindowProc));
  hwnd = nullptr;
  showing = false;
  // children's windows go with this one
  if (controls_)
    for (int32_t i = 0; i < controls_->count(); ++i) {
      auto* c = static_cast<TBaseControl*>(controls_->at(i));
      // Each child control unhooks its own window first; otherwise its hwnd would name a window
      // that died with the parent's.
      if (c->is(KIND_WINCONTROL)) static_cast<TWinControl*>(c)->DestroyWindowHandle();
    }
  DestroyNativeWindow(old);
}

void TWinControl::DestroyNativeWindow(HWND old) { DestroyWindow(old); }

void TWinControl::RecreateWnd() {
  if (!hwnd) return;
  HWND old = hwnd;
  bool hadFocus = GetFocus() == old;
  bool wasVisible = visible;
  // Cleared so that SetVisible(true) below counts as a change and shows the new window.
  visible = false;
  showing = false;
  // Read while the old window still holds the text, then put in text_ for CreateParams to pass to
  // the new one.
  std::string savedText = caption();
  ShowWindow(old, SW_HIDE);
  SetWindowLongPtr(old, GWLP_USERDATA, 0);
  SetWindowLongPtr(old, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(defaultProc ? defaultProc : DefWindowProc));
  previousHwnd = old;
  hwnd = nullptr;
  text_ = savedText;
  if (CreateWnd() && controls_) {
    for (int32_t i = 0; i < controls_->count(); ++i) {
      auto* c = static_cast<TBaseControl*>(controls_->at(i));
      if (c->is(KIND_WINCONTROL) && static_cast<TWinControl*>(c)->hwnd)
        SetParent(static_cast<TWinControl*>(c)->hwnd, hwnd);
    }
  }
  if (wasVisible) SetVisible(true);
  if (hadFocus && hwnd) ::tarn::win::SetFocus(hwnd);
  previousHwnd = nullptr;
  DestroyWindow(old);
}

// --- showing ---------------------------------------------------------------------------------

void TWinControl::ShowWindowStep() {
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               (showing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOACTIVATE | SWP_NOZORDER |
                   SWP_NOMOVE | SWP_NOSIZE);
}

void TWinControl::UpdateShowing() {
  bool shouldShow = visible;
  uint64_t serial = this->serial();
  // A hidden control gets no window from here; creation waits until it is to be shown.
  if (shouldShow && !hwnd && !CreateHandle()) return;
  if (!IsAlive(this, serial)) return;
  // Runs on hiding as well as on showing, so the siblings can take up or give back the space.
  if (parent && parent->hwnd) parent->AlignControls();
  if (controls_)
    for (int32_t i = 0; i < controls_->count(); ++i) {
      auto* c = static_cast<TBaseControl*>(controls_->at(i));
      if (c->is(KIND_WINCONTROL)) static_cast<TWinControl*>(c)->UpdateShowing();
      // A child's update may destroy this control or empty its list, so both are checked before
      // the next step.
      if (!IsAlive(this, serial) || !controls_) return;
    }
  // The window's own state changes last, after its children have been updated, so it appears with
  // its contents in place.
  if (hwnd && showing != shouldShow) {
    showing = shouldShow;
    ShowWindowStep();
  }
}

void TWinControl::SetVisible(bool v) {
  // Setting the value already held is ignored unless the window lags behind: visible is true and
  // the parent has a window, but this control is not showing or has no window yet.
  if (visible == v && (!v || showing || !parent || !parent->hwnd)) {
    if (!(v && parent && parent->hwnd && !hwnd)) return;
  }
  if (!v && parent && form) form->ControlHidden(this);
  visible = v;
  VisibleChanged();
  // If neither the parent nor this control has a window, only the flag changes; the parent's
  // UpdateShowing later reaches this control.
  if (!parent || parent->hwnd || hwnd) UpdateShowing();
}

void TWinControl::SetBounds(int l, int t, int w, int h) {
  if (l == left && t == top && w == width && h == height) return;
  if (hwnd && !IsIconic(hwnd)) {
    // On this path only the window is moved; the stored bounds are not written here.
    SetWindowPos(hwnd, nullptr, l, t, w, h, SWP_NOACTIVATE | SWP_NOZORDER);
    if (parent && parent->hwnd) UpdateWindow(parent->hwnd);
    return;
  }
  TBaseControl::SetBounds(l, t, w, h);
  if (hwnd) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    // Moving a minimised window would move its icon, so the restored rectangle is changed instead.
    // It takes edges, not sizes: left 10 with width 200 gives right 210.
    SetRect(&wp.rcNormalPosition, l, t, l + w, t + h);
    SetWindowPlacement(hwnd, &wp);
  }
}

void TWinControl::SetText(const std::string& text) { TBaseControl::SetText(text); }

void TWinControl::ZOrder(bool top) {
  if (hwnd) SetWindowPos(hwnd, top ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::GetClientRect(RECT* r) {
  if (hwnd)
    ::tarn::win::GetClientRect(hwnd, r);
  else
    TBaseControl::GetClientRect(r);
}

void TWinControl::Invalidate(bool erase) {
  if (hwnd) InvalidateRect(hwnd, nullptr, erase);
}

void TWinControl::Refresh() {
  if (!hwnd) return;
  // Keeps the background and paints at once, while repaintMethod also asks for it to be erased.
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

void TWinControl::ColorChanged() {
  brushHandle();
  Invalidate(true);
  if (controls_)
    for (int32_t i = 0; i < controls_->count(); ++i) {
      auto* c = static_cast<TBaseControl*>(controls_->at(i));
      // Only children that follow their parent's colour are told. They renew their brush when
      // brushHandle next finds that the wanted colour differs.
      if (c->parentColor && c->is(KIND_WINCONTROL)) static_cast<TWinControl*>(c)->ParentColorChanged();
    }
}

void TWinControl::ParentColorChanged() {
  if (parentColor) Invalidate(true);
}

void TWinControl::BrushChanged() { ColorChanged(); }

HFONT TWinControl::fontHandle() {
  if (TFont* f = fontObject()) return f->handle();
  // The stock font is shared by the system, so the result must not be deleted by the caller.
  return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// System controls draw with the font they were last given.
void TWinControl::FontChanged() {
  if (hwnd) SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle()), 1);
}

void TWinControl::FaceModeChanged() {
  // Only these two values are exchanged, so a colour chosen by the program survives the switch in
  // either direction.
  if (faceMode && color == -6) color = -16;
  if (!faceMode && color == -16) color = -6;
  ColorChanged();
}

void TWinControl::EnabledChanged() {
  // Disabling is reported to the form just like hiding, and before the window itself is disabled.
  if (!enabled && form) form->ControlHidden(this);
  if (hwnd) EnableWindow(hwnd, enabled);
}

void TWinControl::Accelerate() {
  // A control that cannot take the focus is not clicked, for instance when the active control
  // refuses to be left.
  if (RequestFocus()) Click();
}

TWinControl* TWinControl::FindControl(HWND h) {
  // Searches this control and then its children, depth first. Pass a real handle: null would match
  // the first control that has no window.
  if (hwnd == h) return this;
  if (!controls_) return nullptr;
  for (int32_t i = 0; i < controls_->count(); ++i) {
    auto* c = static_cast<TBaseControl*>(controls_->at(i));
    if (!c->is(KIND_WINCONTROL)) continue;
    if (TWinControl* found = static_cast<TWinControl*>(c)->FindControl(h)) return found;
  }
  return nullptr;
}

// --- alignment ---------------------------------------------------------------------------------

void TWinControl::AlignControls() {
  // Children are placed in list order, each docked one cutting its strip from the free area, so
  // the order decides who gets the corners. In a 300 by 200 area, a Top child of height 30 gets
  // the full width, and a Left child of width 50 after it gets (0, 30) with height 170.
  if (!controls_ || controls_->count() == 0) return;
  RECT free{};
  GetClientRect(&free);
  BeforeAlign(&free);
  uint64_t serial = this->serial();
  for (int32_t i = 0; controls_ && i < controls_->count(); ++i) {
    auto* child = static_cast<TBaseControl*>(controls_->at(i));
    bool shown = child->visible;
    // A Client child ends the pass, hidden or shown, so controls listed after it are not placed.
    if (child->align == Align::Client && !shown) return;
    if (!shown) continue;
    // Once no space is left, the remaining children keep their bounds.
    if (IsRectEmpty(&free)) return;
    int l = child->left, t = child->top, w = child->width, h = child->height;
    switch (child->align) {
      case Align::None:
        AlignNone(child);
        continue;
      case Align::Top:
        l = free.left, t = free.top, w = free.right - free.left;
        free.top += h;
        break;
      case Align::Bottom:
        l = free.left, t = free.bottom - h, w = free.right - free.left;
        free.bottom -= h;
        break;
      case Align::Left:
        l = free.left, t = free.top, h = free.bottom - free.top;
        free.left += w;
        break;
      case Align::Right:
        l = free.right - w, t = free.top, h = free.bottom - free.top;
        free.right -= w;
        break;
      case Align::Client:
        l = free.left, t = free.top, w = free.right - free.left, h = free.bottom - free.top;
        break;
    }
    // A child without a window is not moved, although its strip has already been taken from the
    // free area.
    if (child->is(KIND_WINCONTROL)) {
      auto* wc = static_cast<TWinControl*>(child);
      // Moving a child can lead back into an alignment pass; placing keeps that nested pass from
      // moving the same child again.
      if (wc->hwnd && !wc->placing) {
        wc->placing = true;
        if (TWinControl* target = wc->notifyTarget.get()) {
          // With a notify target the new bounds are only stored, and the window is left for the
          // target to deal with.
          wc->left = l, wc->top = t, wc->width = w, wc->height = h;
          target->ChildNotify(wc, 3, 0, 0);
        } else {
          SetWindowPos(wc->hwnd, nullptr, l, t, w, h, SWP_NOACTIVATE | SWP_NOZORDER);
        }
        if (IsAlive(wc, wc->serial())) wc->placing = false;
      }
    }
    // Placing a child may run code that destroys this control, and the loop condition tests
    // controls_ again for the same reason.
    if (!IsAlive(this, serial)) return;
    if (child->align == Align::Client) return;
  }
}

// --- focus -----------------------------------------------------------------------------------------

bool TWinControl::SetFocusNative() {
  if (!hwnd) return false;
  TForm* f = form;
  if (f && f != static_cast<TBaseControl*>(this)) {
    TWinControl* active = f->activeControl.get();
    // The active control may refuse to give up the focus, unless the form is being escaped. The
    // form itself skips this test.
    if (active && active != this && !active->CanLeave() && !f->escaping) return false;
  }
  ::tarn::win::SetFocus(hwnd);
  return true;
}

bool TWinControl::RequestFocus() {
  MessageCall call(this, "SetFocus");
  // A bound object is sent SetFocus as a message, so an override in an xBase subclass can decide.
  // A failed send, or a result that is not a logical true, counts as refusal.
  if (!call.bound()) return SetFocusNative();
  if (call.run() != 0) return false;
  const Item& r = *ReturnSlot();
  return isLogical(r) && r.v.i != 0;
}

// --- xBase methods -------------------------------------------------------------------------------

uint16_t TWinControl::handleGetter() {
  ReturnHandle(HandleValue(hwnd));
  return 0;
}

uint16_t TWinControl::controlsGetter() {
  int32_t n = controls_ ? controls_->count() : 0;
  Item array = newArray(uint32_t(n));
  // The array stays in a holder while it is filled. xBase arrays count from 1, and a control
  // without a twin appears as nil.
  Item* held = NewHolder(&array);
  for (int32_t i = 0; i < n; ++i)
    arraySet(*held, uint32_t(i + 1), static_cast<TObject*>(controls_->at(i))->selfOrNil());
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

uint16_t TWinControl::setFocusMethod() {
  ReturnLogical(SetFocusNative());
  return 0;
}

uint16_t TWinControl::refreshMethod() {
  Refresh();
  return 0;
}

uint16_t TWinControl::repaintMethod() {
  if (hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
  }
  return 0;
}

uint16_t TWinControl::bringToFront() {
  ZOrder(true);
  return 0;
}

uint16_t TWinControl::sendToBack() {
  ZOrder(false);
  return 0;
}

uint16_t TWinControl::wmKeyDownMethod() {
  // Both arguments and the result pass through 32-bit integers, so wider values are cut.
  ReturnInt32(int32_t(WMKeyDown(WPARAM(ParamInt32(1)), LPARAM(ParamInt32(2)))));
  return 0;
}

uint16_t TWinControl::wmKeyUpMethod() {
  ReturnInt32(int32_t(WMKeyUp(WPARAM(ParamInt32(1)), LPARAM(ParamInt32(2)))));
  return 0;
}

void TWinControl::setTabStop(bool v) {
  if (tabStop == v) return;
  tabStop = v;
  if (form) form->TabStopChanged(this);
  if (hwnd) {
    LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
    // The style bit is patched in place, so the window need not be recreated. The flag is widened
    // before it is inverted so that the mask keeps the upper bits.
    SetWindowLongPtr(hwnd, GWL_STYLE, v ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP)));
  }
}

void TWinControl::setTabOrder(int32_t v) {
  // The position is left to the form's tab list; without a form the call has no effect.
  if (form) form->MoveInTabList(this, v);
}

void TWinControl::setDragDrop(bool v) {
  dragDrop = v;
  if (hwnd) DragAcceptFiles(hwnd, v);
}

void TWinControl::setHelpContext(int32_t v) {
  helpContext = v;
  // Context and keyword exclude each other: setting a nonzero context clears the keyword, and a
  // non-empty keyword resets the context to 0. Setting 0 or an empty text leaves the other alone.
  if (v) helpKeyword.clear();
}

void TWinControl::setHelpKeyword(const std::string& v) {
  helpKeyword = v;
  if (!v.empty()) helpContext = 0;
}

uint16_t TWinControl::popupMenuGetter() {
  TObject* m = popupMenu.get();
  ReturnItem(m ? m->selfOrNil() : nilItem());
  return 0;
}

uint16_t TWinControl::setPopupMenu() {
  Item value = *ParamItem(1);
  TObject* m = NativeOf(value);
  if (m && !m->is(KIND_POPUPMENU)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
  // NativeOf gives null both for plain values and for objects with no native part. The class test
  // tells them apart: nil removes the menu, while such an object is an error.
  if (!m && classOf(value)) return RaiseGuiError(GUI_ERROR_ARGUMENT);
  popupMenu = m;
  ReturnItem(value);
  return 0;
}

void TWinControl::RegisterMethods(uint16_t cls) {
  // The base class registers first and this class adds its own entries to the same class handle.
  // Properties given a null setter, such as Controls and Handle, have no way to be assigned.
  TBaseControl::RegisterMethods(cls);
  ObjectProperty<&TWinControl::brushObject>(cls, "Brush");
  Method<&TWinControl::bringToFront>(cls, "BringToFront");
  Method<&TWinControl::sendToBack>(cls, "SendToBack");
  AddNativeProperty(cls, "Controls", &detail::methodCall<&TWinControl::controlsGetter>, nullptr);
  LogicalProperty<&TWinControl::dragDrop, &TWinControl::setDragDrop>(cls, "DragDrop");
  LogicalProperty<&TWinControl::focused>(cls, "Focused");
  AddNativeProperty(cls, "Handle", &detail::methodCall<&TWinControl::handleGetter>, nullptr);
  NumberProperty<&TWinControl::helpContext, &TWinControl::setHelpContext>(cls, "HelpContext");
  TextProperty<&TWinControl::helpKeyword, &TWinControl::setHelpKeyword>(cls, "HelpKeyword");
  EventProperty<&TWinControl::onDragDrop>(cls, "OnDragDrop");
  EventProperty<&TWinControl::onEnter>(cls, "OnEnter");
  EventProperty<&TWinControl::onExit>(cls, "OnExit");
  EventProperty<&TWinControl::onKeyDown>(cls, "OnKeyDown");
  EventProperty<&TWinControl::onPaint>(cls, "OnPaint");
  LogicalProperty<&TWinControl::parentFont, &TWinControl::setParentFontValue>(cls, "ParentFont");
  AddNativeProperty(cls, "PopupMenu", &detail::methodCall<&TWinControl::popupMenuGetter>,
                    &detail::methodCall<&TWinControl::setPopupMenu>);
  Method<&TWinControl::refreshMethod>(cls, "Refresh");
  Method<&TWinControl::repaintMethod>(cls, "Repaint");
  Method<&TWinControl::setFocusMethod>(cls, "SetFocus");
  LogicalProperty<&TWinControl::tabKeys, &TWinControl::setTabKeys>(cls, "TabKeys");
  NumberProperty<&TWinControl::tabOrder, &TWinControl::setTabOrder>(cls, "TabOrder");
  LogicalProperty<&TWinControl::tabStop, &TWinControl::setTabStop>(cls, "TabStop");
  LogicalProperty<&TWinControl::themed, &TWinControl::themed>(cls, "Themed");
  Method<&TWinControl::wmKeyDownMethod>(cls, "WMKeyDown");
  Method<&TWinControl::wmKeyUpMethod>(cls, "WMKeyUp");
}

}  // namespace tarn::gui
