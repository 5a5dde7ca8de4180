/*
 * Turns caption, alignment and wrapping settings into a system button window and keeps that window
 * sized to its caption. Settings that map to window styles take effect by making the window again,
 * which needs CreateParams to translate them. Moves, new text and new fonts go to the base class
 * first and then through Measure while autoSize is on. Code that runs handlers compares a serial
 * taken beforehand, because a handler may destroy the control.
 */
#include "gui/controls/buttoncontrol.h"

#include "gui/controls/textmeasure.h"
#include "gui/core/form.h"
#include "platform/controls/controls.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

TButtonControl::TButtonControl() {
  tabKeyFlags = 30;
  tabStop = true;
}

void TButtonControl::Destroy() {
  onChange.clear();
  TWinControl::Destroy();
}

void TButtonControl::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  p->systemClassName = "Button";
  p->style |= buttonStyle();
  if (alignButton == 1) p->style |= BS_LEFTTEXT;
  p->style |= alignment == 1 ? BS_RIGHT : alignment == 2 ? BS_CENTER : BS_LEFT;
  if (wordWrap) p->style |= BS_MULTILINE;
}

void TButtonControl::Measure() {
  // SetBounds, SetText and FontChanged lead here, so a call that arrives while a resize is under
  // way returns at once.
  if (measuring_) return;
  measuring_ = true;
  SIZE s = MeasureText(ControlFontOf(this), caption(), DT_EXPANDTABS);
  // Calling the base class directly skips the override below, which would measure again. A caption
  // of 60 by 16 gives a control of 80 by 20.
  TWinControl::SetBounds(left, top, s.cx + 20, s.cy + 4);
  measuring_ = false;
}

void TButtonControl::SetBounds(int l, int t, int w, int h) {
  TWinControl::SetBounds(l, t, w, h);
  if (autoSize) Measure();
}

void TButtonControl::SetText(const std::string& text) {
  TWinControl::SetText(text);
  if (autoSize) Measure();
}

void TButtonControl::FontChanged() {
  TWinControl::FontChanged();
  if (autoSize) Measure();
}

LRESULT TButtonControl::WMChar(WPARAM wParam, LPARAM lParam) {
  uint64_t serial = this->serial();
  LRESULT r = TWinControl::WMChar(wParam, lParam);
  // The base handler may have destroyed the control; r is a local and can still be returned.
  if (IsAlive(this, serial) && (wParam == VK_RETURN || wParam == VK_SPACE)) Click();
  return r;
}

bool TButtonControl::fireChange() {
  uint64_t serial = this->serial();
  changeHook.run(this);
  if (!IsAlive(this, serial)) return false;
  EventCall(onChange, this).run();
  return IsAlive(this, serial);
}

void TButtonControl::setAlignButton(int32_t v) {
  alignButton = uint8_t(v);
  RecreateWnd();
}
void TButtonControl::setAlignment(int32_t v) {
  alignment = uint8_t(v);
  RecreateWnd();
}
void TButtonControl::setWordWrap(bool v) {
  wordWrap = v;
  RecreateWnd();
}
void TButtonControl::setAutoSize(bool v) {
  autoSize = v;
  // Turning it off leaves the last measured size in place.
  if (v) Measure();
}

void TButtonControl::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  if (tabStop && form) form->TabStopChanged(this);
}

void TButtonControl::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TButtonControl::alignButtonValue, &TButtonControl::setAlignButton>(
      cls, "AlignButton");
  NumberProperty<&TButtonControl::alignmentValue, &TButtonControl::setAlignment>(cls,
                                                                                  "Alignment");
  LogicalProperty<&TButtonControl::autoSize, &TButtonControl::setAutoSize>(cls, "AutoSize");
  EventProperty<&TButtonControl::onChange>(cls, "OnChange");
  LogicalProperty<&TButtonControl::wordWrap, &TButtonControl::setWordWrap>(cls, "WordWrap");
}

}  // namespace tarn::gui
