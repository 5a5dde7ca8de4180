/*
 * Keeps a font's attributes in step with a shared record from the GDI cache. An edit to the face,
 * height or style runs through change(), which gives the old record back, applies the edit, takes
 * a record for the new attributes and calls Changed; the colour skips the cache. Sizes in points
 * are derived from the height and pixelsPerInch_, so the resolution must be set before a size is
 * converted.
 */
#include "gui/core/font.h"

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"

#include "platform/win.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

int32_t ScreenPixelsPerInch() {
  HDC dc = GetDC(nullptr);
  int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  // The fallback keeps the result positive, since size() divides by it.
  return ppi > 0 ? ppi : 96;
}

FontAttributes TFont::DefaultAttributes() {
  FontAttributes a;
  a.face = "MS Sans Serif";
  // A negative height asks GDI for character height without internal leading. Eight points at 96
  // pixels per inch is 10.67, rounded by MulDiv to 11, so the height is -11.
  a.height = -MulDiv(8, ScreenPixelsPerInch(), 72);
  a.charSet = 1;  // DEFAULT_CHARSET
  return a;
}

void TFont::Create(TOwnedObject* owner) {
  TGraphic::Create(owner);
  pixelsPerInch_ = ScreenPixelsPerInch();
  attributes_ = DefaultAttributes();
  color_ = kDefaultColor;
  // every font but the application's default starts as a copy of that one
  TApplication* app = guiState().application;
  // The test against this covers the default font's own creation, when there is nothing else to
  // copy.
  if (TFont* def = app ? app->defaultFont() : nullptr; def && def != this) {
    attributes_ = def->attributes();
    // Converted again from points, because the default font may have been set to another
    // resolution than this one.
    attributes_.height = -MulDiv(def->size(), pixelsPerInch_, 72);
    color_ = def->color();
  }
  nameText_ = attributes_.face;
  ReleaseFont(record_);
  record_ = AcquireFont(attributes_);
}

void TFont::Destroy() {
  ReleaseFont(record_);
  record_ = nullptr;
  TGraphic::Destroy();
}

HFONT TFont::handle() {
  // Takes a record again if none is held, as after Destroy.
  if (!record_) record_ = AcquireFont(attributes_);
  return static_cast<HFONT>(record_->handle);
}

int32_t TFont::handleNumber() { return int32_t(HandleValue(handle())); }

// Inverse of setSize with rounding: a height of -11 at 96 pixels per inch gives 8.25, so 8.
int32_t TFont::size() const { return -MulDiv(attributes_.height, 72, pixelsPerInch_); }

template <class F>
void TFont::change(F apply) {
  ReleaseFont(record_);
  record_ = nullptr;
  apply();
  record_ = AcquireFont(attributes_);
  Changed();
}

void TFont::setBold(bool v) {
  if (v != attributes_.bold) change([&] { attributes_.bold = v; });
}
void TFont::setItalic(bool v) {
  if (v != attributes_.italic) change([&] { attributes_.italic = v; });
}
void TFont::setUnderline(bool v) {
  if (v != attributes_.underline) change([&] { attributes_.underline = v; });
}
void TFont::setStrikeOut(bool v) {
  if (v != attributes_.strikeOut) change([&] { attributes_.strikeOut = v; });
}
void TFont::setHeight(int32_t v) {
  if (v != attributes_.height) change([&] { attributes_.height = v; });
}
void TFont::setSize(int32_t points) { setHeight(-MulDiv(points, pixelsPerInch_, 72)); }
void TFont::usePixelsPerInch(int32_t ppi) {
  if (ppi <= 0) return;
  pixelsPerInch_ = ppi;
  // Any earlier size is replaced by 8 points: at 2048 units per inch the height becomes -228.
  setHeight(-MulDiv(8, ppi, 72));
}
void TFont::setCharSet(uint8_t v) {
  if (v != attributes_.charSet) change([&] { attributes_.charSet = v; });
}

// The colour is for drawing text only: no new GDI font.
void TFont::setColor(int32_t v) {
  if (v == color_) return;
  color_ = v;
  Changed();
}

void TFont::SetNameText(const std::string& text) {
  // Equal text counts as no change only while no id is set; otherwise the name must still switch
  // from id to text.
  if (text == nameText_ && nameId_ == 0) return;
  change([&] {
    TGraphic::SetNameText(text);
    attributes_.face = text;
  });
}

void TFont::SetNameId(int32_t id) {
  if (id == nameId_ && nameText_.empty()) return;
  change([&] {
    TGraphic::SetNameId(id);
    attributes_.face.clear();
  });
}

void TFont::assign(const TFont& other) {
  change([&] {
    attributes_ = other.attributes_;
    color_ = other.color_;
    nameText_ = other.nameText_;
    nameId_ = other.nameId_;
  });
}

uint16_t TFont::assignMethod() {
  uint16_t status = 0;
  // On null, status already holds what the xBase caller gets back.
  TGraphic* other = assignSource(&status);
  if (!other) return status;
  assign(*static_cast<TFont*>(other));
  ReturnItem(selfOrNil());
  return 0;
}

void TFont::RegisterMethods(uint16_t cls) {
  TGraphic::RegisterMethods(cls);
  Method<&TFont::assignMethod>(cls, "Assign");
  LogicalProperty<&TFont::bold, &TFont::setBold>(cls, "Bold");
  NumberProperty<&TFont::color, &TFont::setColor>(cls, "Color");
  NumberProperty<&TFont::handleNumber>(cls, "Handle");
  NumberProperty<&TFont::height, &TFont::setHeight>(cls, "Height");
  LogicalProperty<&TFont::italic, &TFont::setItalic>(cls, "Italic");
  NumberProperty<&TFont::size, &TFont::setSize>(cls, "Size");
  LogicalProperty<&TFont::strikeOut, &TFont::setStrikeOut>(cls, "StrikeOut");
  LogicalProperty<&TFont::underline, &TFont::setUnderline>(cls, "Underline");
}

}  // namespace tarn::gui
