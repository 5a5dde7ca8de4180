// ChooseFont.
#include "platform/commdlg/recordcheck.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

class FontDialog : public CommonDialog {
 public:
  explicit FontDialog(CHOOSEFONT* cf)
      : CommonDialog(commdlg::DialogKind::Font, HookOf(cf, CF_ENABLEHOOK), LPARAM(cf)),
        cf_(cf) {}

 protected:
  void build() override {
    add("Button", "Aceptar", WS_TABSTOP | BS_DEFPUSHBUTTON, 300, 10, 75, 23, IDOK);
    add("Button", "Cancelar", WS_TABSTOP, 300, 39, 75, 23, IDCANCEL);
  }
  void load() override {
    if ((cf_->Flags & CF_INITTOLOGFONTSTRUCT) && cf_->lpLogFont) chosen_ = *cf_->lpLogFont;
    colour_ = cf_->rgbColors;
  }
  void answer(const commdlg::Answer& a) override {
    chosen_ = a.font;
    colour_ = a.colour;
    pressOk();
  }
  bool accept() override {
    if (cf_->lpLogFont) *cf_->lpLogFont = chosen_;
    cf_->iPointSize = chosen_.lfHeight < 0 ? MulDiv(-chosen_.lfHeight, 720, 96) : 0;
    if (cf_->Flags & CF_EFFECTS) cf_->rgbColors = colour_;
    WORD type = SCREEN_FONTTYPE;
    type |= chosen_.lfWeight >= 700 ? BOLD_FONTTYPE : REGULAR_FONTTYPE;
    if (chosen_.lfItalic) type |= ITALIC_FONTTYPE;
    cf_->nFontType = type;
    return true;
  }

 private:
  CHOOSEFONT* cf_;
  LOGFONT chosen_{};
  COLORREF colour_ = 0;
};

}  // namespace

BOOL ChooseFont(CHOOSEFONT* cf) {
  if (!CheckRecord(cf, cf ? cf->Flags : 0, CF_ENABLEHOOK,
                   CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE, cf && cf->lpfnHook))
    return FALSE;
  if (!cf->lpLogFont) {
    SetCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  FontDialog d(cf);
  if (!d.takeAnswer()) return FALSE;
  return d.runModal(cf->hwndOwner, "Fuente", 390, 300) ? TRUE : FALSE;
}

}  // namespace tarn::win
