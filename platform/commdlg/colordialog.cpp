// ChooseColor.
#include "platform/commdlg/recordcheck.h"

namespace tarn::win {

namespace {

class ColorDialog : public CommonDialog {
 public:
  explicit ColorDialog(CHOOSECOLOR* cc)
      : CommonDialog(commdlg::DialogKind::Color, HookOf(cc, CC_ENABLEHOOK), LPARAM(cc)),
        cc_(cc) {}

 protected:
  void build() override {
    add("Button", "Aceptar", WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 270, 75, 23, IDOK);
    add("Button", "Cancelar", WS_TABSTOP, 95, 270, 75, 23, IDCANCEL);
  }
  void load() override { colour_ = (cc_->Flags & CC_RGBINIT) ? cc_->rgbResult : 0; }
  void answer(const commdlg::Answer& a) override {
    colour_ = a.colour & 0xFFFFFF;
    pressOk();
  }
  bool accept() override {
    cc_->rgbResult = colour_;
    return true;
  }

 private:
  CHOOSECOLOR* cc_;
  COLORREF colour_ = 0;
};

}  // namespace

BOOL ChooseColor(CHOOSECOLOR* cc) {
  if (!CheckRecord(cc, cc ? cc->Flags : 0, CC_ENABLEHOOK,
                   CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE, cc && cc->lpfnHook))
    return FALSE;
  if (!cc->lpCustColors) {
    SetCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  ColorDialog d(cc);
  if (!d.takeAnswer()) return FALSE;
  return d.runModal(cc->hwndOwner, "Color", 450, 300) ? TRUE : FALSE;
}

}  // namespace tarn::win
