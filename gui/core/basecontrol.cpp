/*
 * Gives visual controls their shared state and default behaviour: position, text, colour, hints,
 * cargo, events, and the properties and methods that xBase code reaches. Caption text travels as
 * window messages through Perform, which answers them here from a string, so a control without a
 * window can be read and written the same way. Size changes end in SetBounds. Some setters call it
 * directly, while others go through RequestBounds, which first looks for a SetBounds message bound
 * to the object. The parent link drives hint lookup and realignment, and Destroy undoes the links
 * to application, parent and cargo before the base class finishes.
 */
#include "gui/core/basecontrol.h"

#include "gui/core/font.h"
#include "gui/core/picture.h"

#include <cstring>

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"
#include "gui/core/wincontrol.h"
#include "lib/nation/casetables.h"
#include "platform/win.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn::gui {

// The state is built on the first call, so code running during static initialisation can use it
// too. Its application pointer may be null, which is why callers here test it first.
GuiState& guiState() {
  static GuiState state;
  return state;
}

// Returns the upper-cased character after the first single ampersand, or 0 when there is none.
// "Save && E&xit" skips the doubled pair and gives 'X'. Testing i + 1 against the size ignores a
// trailing ampersand and copes with an empty caption.
char AcceleratorOf(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // "&&" is a literal ampersand
      continue;
    }
    return char(ToUpper(uint8_t(caption[i + 1])));
  }
  return 0;
}

// Non-negative values are plain RGB colours; negative ones name a system colour as -index-1. So
// -25 becomes index 24, the tooltip background, and -32 becomes 31, which is past the last index
// and falls back to the window background.
win::COLORREF ResolveColor(int32_t color) {
  if (color >= 0) return win::COLORREF(color);
  int index = ~color;  // -n-1
  if (index < 0 || index > win::COLOR_MENUBAR) index = win::COLOR_WINDOW;
  return win::GetSysColor(index);
}

TBaseControl::TBaseControl() {
  setKind(KIND_CONTROL);
  className = "TBaseControl";
}

void TBaseControl::Create(TOwnedObject* owner) {
  TOwnedObject::Create(owner);
  // The form is inherited from the owner, so it must be set on the owner before its children are
  // created. A form owned by a window control takes this link as well, but is not parented to its
  // owner.
  if (owner && owner->is(KIND_CONTROL)) form = static_cast<TBaseControl*>(owner)->form;
  if (owner && owner->is(KIND_WINCONTROL) && !is(KIND_FORM))
    setParentControl(static_cast<TWinControl*>(owner));
}

// The old parent drops the control while the parent field still names it, and the new one receives
// it with the field already updated. Passing null just detaches.
void TBaseControl::setParentControl(TWinControl* newParent) {
  if (parent == newParent) return;
  if (parent) parent->removeControl(this);
  parent = newParent;
  if (parent) parent->insertControl(this);
}

// The application lets go of its references first, while the control is still whole. Font and
// cursor are held weakly, so one that has already gone reads as null and is not freed twice. The
// base class comes last because the steps before it still use this object's fields.
void TBaseControl::Destroy() {
  if (TApplication* app = guiState().application) app->ForgetControl(this);
  if (TObject* f = fontObject_.get()) f->Free();
  if (TObject* c = cursorObject_.get()) c->Free();
  if (parent) parent->removeControl(this);
  parent = nullptr;
  if (cargo) ReleaseHolder(cargo);
  cargo = nullptr;
  for (Event* e : {&onClick, &onDblClick, &onMouseEnter, &onMouseLeave, &onMouseDown,
                   &onMouseMove, &onMouseUp, &onMouseWheel, &onMove, &onResize})
    e->clear();
  TOwnedObject::Destroy();
}

// At this level a colour change ends in an empty Invalidate, so nothing is redrawn.
void TBaseControl::ColorChanged() { Invalidate(true); }
void TBaseControl::EnabledChanged() {}
void TBaseControl::Invalidate(bool) {}

void TBaseControl::MouseEnter() { EventCall(onMouseEnter, this).run(); }
void TBaseControl::MouseLeave() { EventCall(onMouseLeave, this).run(); }

void TBaseControl::Click() {
  if (TApplication* app = guiState().application) app->CancelHint();
  // The hook may destroy this control. The serial is taken beforehand so that IsAlive can tell,
  // without touching the object, whether OnClick may still run.
  uint64_t serial = this->serial();
  clickHook.run(this);
  if (!IsAlive(this, serial)) return;
  EventCall(onClick, this).run();
}

// The extents are what the outer size has beyond the client area: width 200 with hExtent 8 gives a
// right edge of 192. The origin stays at 0,0.
void TBaseControl::GetClientRect(win::RECT* r) {
  win::SetRect(r, 0, 0, width - hExtent, height - vExtent);
}

void TBaseControl::SetBounds(int l, int t, int w, int h) {
  left = l;
  top = t;
  width = w;
  height = h;
}

void TBaseControl::SetText(const std::string& text) {
  Perform(win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(text.c_str()));
  // The accelerator is derived here and not in Perform, so a WM_SETTEXT sent straight to Perform
  // changes the text alone.
  accelerator = AcceleratorOf(text);
}

void TBaseControl::SetVisible(bool v) {
  if (visible == v) return;
  // Stored before the notification, so VisibleChanged sees the new state.
  visible = v;
  VisibleChanged();
}

win::LRESULT TBaseControl::Perform(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  switch (msg) {
    case win::WM_SETTEXT:
      text_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return 1;
    case win::WM_GETTEXT: {
      // wParam counts the terminator too, and a zero would wrap in the subtraction below. With
      // "Hello" and wParam 4, three characters and the terminator are written and 3 is returned.
      if (wParam == 0 || !lParam) return 0;
      size_t n = std::min<size_t>(text_.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), text_.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return win::LRESULT(n);
    }
    case win::WM_GETTEXTLENGTH:
      return win::LRESULT(text_.size());
    default:
      return 0;  // a control without window answers nothing else
  }
}

win::LRESULT TBaseControl::DefaultHandler(win::UINT, win::WPARAM, win::LPARAM) { return 0; }

std::string TBaseControl::caption() {
  win::LRESULT n = Perform(win::WM_GETTEXTLENGTH, 0, 0);
  if (n <= 0) return "";
  // One extra byte takes the terminator: a five-character caption uses a six-byte buffer and is
  // cut back to five. The final clamp keeps the result within 0 to n whatever the second message
  // answers.
  std::string out(size_t(n) + 1, '\0');
  win::LRESULT got = Perform(win::WM_GETTEXT, win::WPARAM(n + 1), reinterpret_cast<win::LPARAM>(out.data()));
  out.resize(size_t(std::max<win::LRESULT>(0, std::min(got, n))));
  return out;
}

// Falls back to the native SetBounds when no message of that name is bound; otherwise the bound
// method gets the four numbers and its result is passed on.
uint16_t TBaseControl::RequestBounds(int l, int t, int w, int h) {
  MessageCall call(this, "SetBounds");
  if (!call.bound()) {
    SetBounds(l, t, w, h);
    return 0;
  }
  return call.number(l).number(t).number(w).number(h).run();
}

namespace {

// The part of a hint before (short) or after (long) the first vertical bar.
std::string hintPart(const std::string& hint, bool longPart) {
  // "Save|Save the file" gives "Save" as the short part and "Save the file" as the long one;
  // without a bar both are the whole hint.
  size_t bar = hint.find('|');
  if (bar == std::string::npos) return hint;
  if (!longPart) return hint.substr(0, bar);
  std::string after = hint.substr(bar + 1);
  return after.empty() ? hint : after;
}

}  // namespace

// The nearest non-empty hint wins, starting with the control itself and climbing through its
// parents.
std::string TBaseControl::longHint() const {
  for (const TBaseControl* c = this; c; c = c->parent)
    if (!c->hint.empty()) return hintPart(c->hint, true);
  return "";
}

// Climbs as longHint does, but a hint starting with a bar has an empty short part, and the search
// still ends there.
std::string TBaseControl::shortHint() const {
  for (const TBaseControl* c = this; c; c = c->parent)
    if (!c->hint.empty()) return hintPart(c->hint, false);
  return "";
}

// --- xBase accessors -----------------------------------------------------------------------

uint16_t TBaseControl::setAlign(int32_t v) {
  // Values outside 0 to 5 are ignored, keeping the cast to Align within range. Siblings are laid
  // out again only on a real change and once the parent has a window.
  if (v < 0 || v > 5) return 0;
  Align old = align;
  align = Align(v);
  if (align != old && parent && parent->handle()) parent->AlignControls();
  return 0;
}

uint16_t TBaseControl::setCaption(const std::string& v) {
  SetText(v);
  return 0;
}

uint16_t TBaseControl::setWidth(int32_t v) {
  // An explicit outer width replaces a client width still waiting to be applied.
  pendingClientWidth = false;
  return RequestBounds(left, top, v, height);
}

uint16_t TBaseControl::setHeight(int32_t v) {
  pendingClientHeight = false;
  return RequestBounds(left, top, width, v);
}

void TBaseControl::setClientWidth(int32_t v) {
  // Without a window the request is also remembered, since the extent may not be final yet. The
  // outer width is set at once either way: a client width of 300 with hExtent 8 gives 308.
  if (!is(KIND_WINCONTROL) || !static_cast<TWinControl*>(this)->handle()) {
    pendingClientWidth = true;
    requestedClientWidth = v;
  }
  if (v != ClientWidth()) SetBounds(left, top, v + hExtent, height);
}

void TBaseControl::setClientHeight(int32_t v) {
  if (!is(KIND_WINCONTROL) || !static_cast<TWinControl*>(this)->handle()) {
    pendingClientHeight = true;
    requestedClientHeight = v;
  }
  if (v != height - vExtent) SetBounds(left, top, width, v + vExtent);
}

void TBaseControl::setEnabled(bool v) {
  if (enabled == v) return;
  enabled = v;
  EnabledChanged();
}

void TBaseControl::setHint(const std::string& v) {
  hint = v;
  HintChanged();
}

void TBaseControl::setColor(int32_t v) {
  if (color == v) return;
  color = v;
  // Choosing a colour of its own ends the control's use of the parent's, and the flag is cleared
  // before ColorChanged can look at it.
  parentColor = false;
  ColorChanged();
}

uint16_t TBaseControl::cargoGet() {
  ReturnItem(cargo ? *cargo : nilItem());
  return 0;
}

uint16_t TBaseControl::cargoSet() {
  Item value = *ParamItem(1);
  if (cargo) ReleaseHolder(cargo);
  // Nil is kept as no holder at all, which cargoGet turns back into nil.
  cargo = isNil(value) ? nullptr : NewHolder(&value);
  ReturnItem(value);
  return 0;
}

namespace {
// A missing or non-numeric argument keeps the current value, so SetSize(200) on a control 80 high
// gives 200 by 80.
int numberOr(int n, int current) {
  if (n > ParamCount() || !isNumeric(*ParamItem(n))) return current;
  return int(numberOf(*ParamItem(n)));
}
}  // namespace

uint16_t TBaseControl::setBoundsMethod() {
  int l = numberOr(1, left), t = numberOr(2, top), w = numberOr(3, width), h = numberOr(4, height);
  pendingClientWidth = pendingClientHeight = false;
  // Calls the native SetBounds directly, because RequestBounds would send the SetBounds message
  // again.
  SetBounds(l, t, w, h);
  return 0;
}

// Pending client sizes survive here, since only the position changes.
uint16_t TBaseControl::setPosMethod() { return RequestBounds(numberOr(1, left), numberOr(2, top), width, height); }

uint16_t TBaseControl::setSizeMethod() {
  pendingClientWidth = pendingClientHeight = false;
  return RequestBounds(left, top, numberOr(1, width), numberOr(2, height));
}

uint16_t TBaseControl::clickMethod() {
  Click();
  return 0;
}

void TBaseControl::RegisterMethods(uint16_t cls) {
  TOwnedObject::RegisterMethods(cls);
  NumberProperty<&TBaseControl::align, &TBaseControl::setAlign>(cls, "Align");
  TextProperty<&TBaseControl::caption, &TBaseControl::setCaption>(cls, "Caption");
  ObjectProperty<&TBaseControl::cursorObject>(cls, "Cursor");
  ObjectProperty<&TBaseControl::fontObject>(cls, "Font");
  // Cargo can hold a value of any type, so it is registered with raw accessors instead of a typed
  // property helper.
  AddNativeProperty(cls, "Cargo", &detail::methodCall<&TBaseControl::cargoGet>,
                    &detail::methodCall<&TBaseControl::cargoSet>);
  NumberProperty<&TBaseControl::clientHeight, &TBaseControl::setClientHeight>(cls, "ClientHeight");
  NumberProperty<&TBaseControl::clientWidthValue, &TBaseControl::setClientWidth>(cls, "ClientWidth");
  NumberProperty<&TBaseControl::color, &TBaseControl::setColor>(cls, "Color");
  LogicalProperty<&TBaseControl::enabled, &TBaseControl::setEnabled>(cls, "Enabled");
  NumberProperty<&TBaseControl::height, &TBaseControl::setHeight>(cls, "Height");
  NumberProperty<&TBaseControl::left, &TBaseControl::setLeft>(cls, "Left");
  NumberProperty<&TBaseControl::top, &TBaseControl::setTop>(cls, "Top");
  NumberProperty<&TBaseControl::width, &TBaseControl::setWidth>(cls, "Width");
  TextProperty<&TBaseControl::hint, &TBaseControl::setHint>(cls, "Hint");
  LogicalProperty<&TBaseControl::visible, &TBaseControl::setVisibleValue>(cls, "Visible");
  // Bound to the field on both sides, so assigning ParentColor runs no setter and does not call
  // ColorChanged.
  LogicalProperty<&TBaseControl::parentColor, &TBaseControl::parentColor>(cls, "ParentColor");
  EventProperty<&TBaseControl::onClick>(cls, "OnClick");
  EventProperty<&TBaseControl::onDblClick>(cls, "OnDblClick");
  EventProperty<&TBaseControl::onMouseDown>(cls, "OnMouseDown");
  EventProperty<&TBaseControl::onMouseEnter>(cls, "OnMouseEnter");
  EventProperty<&TBaseControl::onMouseLeave>(cls, "OnMouseLeave");
  EventProperty<&TBaseControl::onMouseMove>(cls, "OnMouseMove");
  EventProperty<&TBaseControl::onMouseUp>(cls, "OnMouseUp");
  EventProperty<&TBaseControl::onMouseWheel>(cls, "OnMouseWheel");
  EventProperty<&TBaseControl::onMove>(cls, "OnMove");
  EventProperty<&TBaseControl::onResize>(cls, "OnResize");
  Method<&TBaseControl::setBoundsMethod>(cls, "SetBounds");
  Method<&TBaseControl::setPosMethod>(cls, "SetPos");
  Method<&TBaseControl::setSizeMethod>(cls, "SetSize");
  Method<&TBaseControl::clickMethod>(cls, "Click");
}

}  // namespace tarn::gui
