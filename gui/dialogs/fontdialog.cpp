/*
 * Lets the user pick a font or a colour, starting from the object's present values and writing
 * back only on confirmation. TFontDialog creates a font object of its own, copies its attributes
 * into a LOGFONT for the chooser and sets them again from the result. TColorDialog does the same
 * with a single number.
 */
#include "gui/dialogs/fontdialog.h"

#include <algorithm>
#include <cstring>

#include "gui/core/basecontrol.h"
#include "gui/core/font.h"
#include "image/module.h"
#include "platform/commdlg/commdlg.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

namespace {

// Screen fonts, hook, initialised from the log font, effects, existing fonts only.
constexpr DWORD kFontFlags = 0x10149;
// Initial colour, fully open, hook.
constexpr DWORD kColorFlags = 0x13;

// The chooser writes the user's custom colours back into this table, so it must outlive each call;
// being static, it carries them from one colour dialog to the next.
COLORREF gCustomColors[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                              0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                              0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

}  // namespace

void TFontDialog::Create(TOwnedObject* owner) {
  TSystemDialog::Create(owner);
  font_ = NewGraphic<TFont>();
}

void TFontDialog::Destroy() {
  // The reference is weak, so the font may already be gone; it is freed only if it still exists.
  if (TFont* f = font_.get()) f->Free();
  font_ = nullptr;
  TSystemDialog::Destroy();
}

bool TFontDialog::Execute() {
  TFont* font = font_.get();
  if (!font) return false;
  const FontAttributes& a = font->attributes();
  LOGFONT lf{};
  lf.lfHeight = a.height;
  lf.lfWeight = a.bold ? 700 : 400;
  lf.lfItalic = a.italic;
  lf.lfUnderline = a.underline;
  lf.lfStrikeOut = a.strikeOut;
  lf.lfCharSet = a.charSet;
  // The face name field holds 32 characters; copying at most 31 into the zeroed structure keeps
  // the last one as terminator.
  size_t n = std::min<size_t>(a.face.size(), 31);
  std::memcpy(lf.lfFaceName, a.face.data(), n);
  CHOOSEFONT cf{};
  cf.lpLogFont = &lf;
  cf.Flags = kFontFlags;
  cf.rgbColors = ResolveColor(font->color());
  cf.lpfnHook = &TSystemDialog::Hook;
  bool confirmed = runDisabled([&](HWND owner) {
    cf.hwndOwner = owner;
    return ChooseFont(&cf) != FALSE;
  });
  // Messages are handled while the chooser is open, so the font may have been destroyed meanwhile.
  // The weak reference is asked again because the plain pointer taken at the start cannot tell.
  if (!confirmed || !font_.get()) return false;
  font->setHeight(lf.lfHeight);
  // Weight is reduced to a yes or no: 700 and above is bold, so a semi-bold 600 comes back as not
  // bold and is next shown as 400.
  font->setBold(lf.lfWeight >= 700);
  font->setItalic(lf.lfItalic != 0);
  font->setUnderline(lf.lfUnderline != 0);
  font->setStrikeOut(lf.lfStrikeOut != 0);
  font->setCharSet(lf.lfCharSet);
  font->setColor(int32_t(cf.rgbColors));
  font->SetNameText(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName)));
  return true;
}

void TFontDialog::RegisterMethods(uint16_t cls) {
  TSystemDialog::RegisterMethods(cls);
  ObjectProperty<&TFontDialog::font>(cls, "Font");
}

bool TColorDialog::Execute() {
  CHOOSECOLOR cc{};
  cc.rgbResult = ResolveColor(color);
  cc.lpCustColors = gCustomColors;
  cc.Flags = kColorFlags;
  cc.lpfnHook = &TSystemDialog::Hook;
  bool confirmed = runDisabled([&](HWND owner) {
    cc.hwndOwner = owner;
    return ChooseColor(&cc) != FALSE;
  });
  // What is stored is the resolved RGB value from the chooser, even if color held another form
  // before.
  if (confirmed) color = int32_t(cc.rgbResult);
  return confirmed;
}

void TColorDialog::RegisterMethods(uint16_t cls) {
  TSystemDialog::RegisterMethods(cls);
  NumberProperty<&TColorDialog::color, &TColorDialog::color>(cls, "Color");
}

TARN_MODULE(gui_fontdialog) = {{},
                               TARN_NATIVE("TFONTDIALOG", ClassFunction<TFontDialog>),
                               TARN_NATIVE("TCOLORDIALOG", ClassFunction<TColorDialog>)};

}  // namespace tarn::gui
