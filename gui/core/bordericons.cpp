/*
 * Reads and changes four button flags that are stored in the form and reached through a weak
 * reference. The properties pass a flag function to read() or change(), which hold the shared
 * logic; setForm must have supplied a live form before a change can take effect.
 */
#include "gui/core/bordericons.h"

#include "gui/core/binding.h"
#include "gui/core/form.h"

namespace tarn::gui {

void TBorderIcons::setForm(TForm* form) { form_ = form; }

bool* TBorderIcons::systemMenuFlag(TForm* f) { return &f->biSystemMenu; }
bool* TBorderIcons::minimizeFlag(TForm* f) { return &f->biMinimize; }
bool* TBorderIcons::maximizeFlag(TForm* f) { return &f->biMaximize; }
bool* TBorderIcons::helpFlag(TForm* f) { return &f->biHelp; }

// Without a form, Help reads false and the other three read true.
bool TBorderIcons::read(bool* (*flag)(TForm*), bool fallback) const {
  TForm* f = form_.get();
  return f ? *flag(f) : fallback;
}

bool TBorderIcons::systemMenu() const { return read(systemMenuFlag, true); }
bool TBorderIcons::minimize() const { return read(minimizeFlag, true); }
bool TBorderIcons::maximize() const { return read(maximizeFlag, true); }
bool TBorderIcons::help() const { return read(helpFlag, false); }

void TBorderIcons::change(bool* (*flag)(TForm*), bool v) {
  TForm* f = form_.get();
  // Without a live form the value is dropped. Setting the value already held stops here, sparing
  // the form a new window.
  if (!f || *flag(f) == v) return;
  *flag(f) = v;
  f->RecreateWnd();
}

void TBorderIcons::RegisterMethods(uint16_t cls) {
  TObject::RegisterMethods(cls);
  LogicalProperty<&TBorderIcons::help, &TBorderIcons::setHelp>(cls, "Help");
  LogicalProperty<&TBorderIcons::maximize, &TBorderIcons::setMaximize>(cls, "Maximize");
  LogicalProperty<&TBorderIcons::minimize, &TBorderIcons::setMinimize>(cls, "Minimize");
  LogicalProperty<&TBorderIcons::systemMenu, &TBorderIcons::setSystemMenu>(cls, "SystemMenu");
}

}  // namespace tarn::gui
