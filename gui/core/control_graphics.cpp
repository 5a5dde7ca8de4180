// The font, cursor and brush objects controls own: made on first use with an xBase twin, reporting
// their changes to the control, freed with it.
#include "gui/core/brush.h"
#include "gui/core/font.h"
#include "gui/core/picture.h"
#include "gui/core/wincontrol.h"

namespace tarn::gui {

namespace {

void FontHook(void* control, TGraphic*) { static_cast<TBaseControl*>(control)->FontChanged(); }

void BrushHook(void* control, TGraphic* graphic) {
  auto* c = static_cast<TWinControl*>(control);
  c->color = static_cast<TBrush*>(graphic)->color();
  c->BrushChanged();
}

void CursorHook(void* control, int32_t number) {
  static_cast<TBaseControl*>(control)->cursorId = number;
}

}  // namespace

TCursor* TBaseControl::cursorObject() {
  if (TCursor* c = cursorObject_.get()) return c;
  TCursor* c = NewGraphic<TCursor>();
  if (!c) return nullptr;
  c->setNumber(cursorId);  // before the hook: the object starts as the control's cursor
  c->setChangeHook(CursorHook, this);
  cursorObject_ = c;
  return c;
}

TFont* TBaseControl::fontObject() {
  if (TFont* f = fontObject_.get()) return f;
  TFont* f = NewGraphic<TFont>();
  if (!f) return nullptr;
  f->setChangeHook(FontHook, this);
  fontObject_ = f;
  return f;
}

TBrush* TWinControl::brushObject() {
  if (TBrush* b = brushObject_.get()) return b;
  TBrush* b = NewGraphic<TBrush>();
  if (!b) return nullptr;
  b->setColor(color);  // before the hook: the brush starts as the control's colour
  b->setChangeHook(BrushHook, this);
  brushObject_ = b;
  return b;
}

}  // namespace tarn::gui
