// ChooseFont: the screen's font families (from fontconfig), a style, a size in points, and with
// CF_EFFECTS strike-out, underline and a colour from the sixteen basic ones; a sample shows the
// choice as it is made.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/commdlg/dialog_ids.h"
#include "platform/commdlg/recordcheck.h"
#include "platform/win/gdi.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/text.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Fills a modal font dialog from a CHOOSEFONT record and writes the accepted choice back. The
// controls hold the current choice: show sets them for load and for a prepared answer, and chosen
// reads them back into a LOGFONT, both for the sample after a change and for accept. initial_
// supplies the LOGFONT fields that no control shows. The record is written only in accept, after
// chosen has found the fields valid.
struct NamedColour {
  const char* name;
  COLORREF colour;
};
// Each colour becomes item data of its name in cmb4, so colour() never has to interpret a name.
constexpr NamedColour kColours[] = {
    {"Negro", RGB(0, 0, 0)},          {"Granate", RGB(128, 0, 0)},
    {"Verde", RGB(0, 128, 0)},        {"Verde oliva", RGB(128, 128, 0)},
    {"Azul marino", RGB(0, 0, 128)},  {"P\xFArpura", RGB(128, 0, 128)},
    {"Verde azulado", RGB(0, 128, 128)}, {"Gris", RGB(128, 128, 128)},
    {"Plata", RGB(192, 192, 192)},    {"Rojo", RGB(255, 0, 0)},
    {"Lima", RGB(0, 255, 0)},         {"Amarillo", RGB(255, 255, 0)},
    {"Azul", RGB(0, 0, 255)},         {"Fucsia", RGB(255, 0, 255)},
    {"Aguamarina", RGB(0, 255, 255)}, {"Blanco", RGB(255, 255, 255)},
};
// The index is a code: 2 for bold plus 1 for italic. show builds it and chosen takes it apart, so
// the order must stay as it is; cmb2 is unsorted for the same reason.
const char* const kStyles[] = {"Normal", "Cursiva", "Negrita", "Negrita cursiva"};
// Only suggestions: the size field can be edited, and chosen takes any whole size from 1 to 1638.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The LPARAM carries the combo box's handle. Returning nonzero keeps the enumeration going; 0
// would stop it after the first family.
int AddFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM list) {
  HWND combo = HandleFrom<HWND>(uintptr_t(list));
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lf->lfFaceName));
  return 1;
}

LRESULT Add(HWND combo, const char* text) {
  return SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

class FontDialog : public CommonDialog {
 public:
  explicit FontDialog(CHOOSEFONT* cf)
      : CommonDialog(commdlg::DialogKind::Font, HookOf(cf, CF_ENABLEHOOK), LPARAM(cf)),
        cf_(cf) {}
  // Deletes the last sample font; updateSample has already deleted those before it.
  ~FontDialog() override {
    if (sampleFont_) DeleteObject(sampleFont_);
  }

 protected:
  void build() override {
    bool effects = (cf_->Flags & CF_EFFECTS) != 0;
    add("Static", "&Fuente:", 0, 8, 8, 150, 16, stc1);
    add("ComboBox", "", WS_TABSTOP | CBS_SIMPLE | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL, 8,
        26, 150, 130, cmb1);
    add("Static", "Est&ilo:", 0, 166, 8, 110, 16, stc2);
    add("ComboBox", "", WS_TABSTOP | CBS_SIMPLE | WS_VSCROLL, 166, 26, 110, 130, cmb2);
    add("Static", "&Tama\xF1o:", 0, 284, 8, 60, 16, stc3);
    add("ComboBox", "", WS_TABSTOP | CBS_SIMPLE | WS_VSCROLL, 284, 26, 60, 130, cmb3);
    add("Button", "Aceptar", WS_TABSTOP | BS_DEFPUSHBUTTON, 354, 26, 80, 24, IDOK);
    add("Button", "Cancelar", WS_TABSTOP, 354, 56, 80, 24, IDCANCEL);
    // Without CF_EFFECTS these controls don't exist, so the other methods test their handles for
    // null before using them.
    if (effects) {
      add("Button", "Efectos", BS_GROUPBOX, 8, 164, 150, 110, grp1);
      add("Button", "&Tachado", WS_TABSTOP | BS_AUTOCHECKBOX, 16, 182, 130, 18, chx1);
      add("Button", "&Subrayado", WS_TABSTOP | BS_AUTOCHECKBOX, 16, 204, 130, 18, chx2);
      add("Static", "&Color:", 0, 16, 228, 130, 16, stc4);
      add("ComboBox", "", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 16, 246, 130, 200, cmb4);
    }
    add("Button", "Muestra", BS_GROUPBOX, 166, 164, 268, 110, grp2);
    add("Static", "AaBbYyZz", SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, 174, 182, 252, 84,
        stc5);
    HDC dc = GetDC(nullptr);
    // A null family name asks for one entry per family and not for every style of one family.
    EnumFontFamilies(dc, nullptr, AddFace, LPARAM(HandleValue(control(cmb1))));
    ReleaseDC(nullptr, dc);
    for (const char* s : kStyles) Add(control(cmb2), s);
    for (int size : kSizes) Add(control(cmb3), std::to_string(size).c_str());
    if (HWND colours = control(cmb4)) {
      for (const NamedColour& c : kColours) {
        LRESULT at = Add(colours, c.name);
        SendMessage(colours, CB_SETITEMDATA, WPARAM(at), LPARAM(c.colour));
      }
    }
  }

  void load() override {
    LOGFONT lf{};
    // 10 points at 96 dots per inch are 13.3, rounded to 13. The minus sign makes it the height of
    // the characters and not of the whole cell.
    lf.lfHeight = -MulDiv(10, 96, 72);
    lf.lfWeight = 400;
    if ((cf_->Flags & CF_INITTOLOGFONTSTRUCT) && cf_->lpLogFont) lf = *cf_->lpLogFont;
    initial_ = lf;
    // The way back: 13 * 72 / 96 is 9.75, which rounds to 10 points. A height of 0 names no size
    // and is shown as 10.
    int points = lf.lfHeight ? MulDiv(std::abs(int(lf.lfHeight)), 72, 96) : 10;
    show(lf.lfFaceName, lf.lfWeight >= 700, lf.lfItalic != 0, points, lf.lfStrikeOut != 0,
         lf.lfUnderline != 0, cf_->rgbColors);
  }

  void answer(const commdlg::Answer& a) override {
    int points = a.font.lfHeight ? MulDiv(std::abs(int(a.font.lfHeight)), 72, 96) : 10;
    show(a.font.lfFaceName, a.font.lfWeight >= 700, a.font.lfItalic != 0, points,
         a.font.lfStrikeOut != 0, a.font.lfUnderline != 0, a.colour);
    // No control shows the character set, so it travels in initial_. It has to be set before
    // pressOk, as chosen starts from initial_.
    initial_.lfCharSet = a.font.lfCharSet;
    pressOk();
  }

  bool command(int id, int code, HWND) override {
    bool pick = code == CBN_SELCHANGE || code == CBN_EDITCHANGE || code == BN_CLICKED;
    if (pick && (id == cmb1 || id == cmb2 || id == cmb3 || id == cmb4 || id == chx1 ||
                 id == chx2)) {
      // A list click shows in the edit field only after the notice: read it from the list.
      if (code == CBN_SELCHANGE) {
        HWND c = control(id);
        LRESULT at = SendMessage(c, CB_GETCURSEL, 0, 0);
        char text[LF_FACESIZE + 8] = "";
        // CB_GETLBTEXT isn't told the size of the buffer, so the length is tested first; "less
        // than" leaves room for the closing zero.
        if (at >= 0 && SendMessage(c, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof text))
          SendMessage(c, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
        // cmb4 is a drop-down list without an edit field; its choice is read from the list
        // selection.
        if (id != cmb4) SetWindowText(c, text);
      }
      updateSample();
      return id != IDOK && id != IDCANCEL;
    }
    return false;
  }

  bool message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    if (msg != WM_CTLCOLORSTATIC || HandleFrom<HWND>(uintptr_t(lParam)) != control(stc5))
      return false;
    HDC dc = HandleFrom<HDC>(wParam);
    // A font carries no colour, so the colour is given whenever the sample is painted. The redraw
    // that updateSample asks for therefore shows a new colour too.
    SetTextColor(dc, colour());
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    *result = INT_PTR(HandleValue(GetSysColorBrush(COLOR_BTNFACE)));
    return true;
  }

  bool accept() override {
    LOGFONT lf;
    std::string why;
    // With invalid fields the user is told why, and the record stays untouched.
    if (!chosen(&lf, &why)) {
      MessageBox(dialog_, why.c_str(), "Fuente", MB_OK | MB_ICONWARNING);
      return false;
    }
    *cf_->lpLogFont = lf;
    // iPointSize counts tenths of a point: 12 points are stored as 120.
    cf_->iPointSize = points() * 10;
    if (cf_->Flags & CF_EFFECTS) cf_->rgbColors = colour();
    WORD type = SCREEN_FONTTYPE;
    type |= lf.lfWeight >= 700 ? BOLD_FONTTYPE : REGULAR_FONTTYPE;
    if (lf.lfItalic) type |= ITALIC_FONTTYPE;
    cf_->nFontType = type;
    return true;
  }

 private:
  void show(const char* face, bool bold, bool italic, int points, bool strike, bool underline,
            COLORREF colour) {
    HWND faces = control(cmb1);
    // A face that isn't in the list gives -1, which clears the selection. The name is then written
    // into the edit field all the same, so the caller's font stays visible.
    LRESULT at = SendMessage(faces, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(face));
    SendMessage(faces, CB_SETCURSEL, WPARAM(at), 0);
    SetWindowText(faces, face);
    int style = (bold ? 2 : 0) + (italic ? 1 : 0);
    SendMessage(control(cmb2), CB_SETCURSEL, WPARAM(style), 0);
    SetWindowText(control(cmb2), kStyles[style]);
    std::string size = std::to_string(points);
    // CB_SELECTSTRING matches by beginning, so size 1 would select "10". Writing the text
    // afterwards puts the exact number in the field, which is what points() reads.
    SendMessage(control(cmb3), CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(size.c_str()));
    SetWindowText(control(cmb3), size.c_str());
    if (HWND c = control(chx1)) SendMessage(c, BM_SETCHECK, strike ? BST_CHECKED : BST_UNCHECKED, 0);
    if (HWND c = control(chx2))
      SendMessage(c, BM_SETCHECK, underline ? BST_CHECKED : BST_UNCHECKED, 0);
    if (HWND colours = control(cmb4)) {
      int found = -1;
      int n = int(SendMessage(colours, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; i++)
        if (COLORREF(SendMessage(colours, CB_GETITEMDATA, WPARAM(i), 0)) == (colour & 0xFFFFFF))
          found = i;
      if (found < 0) {
        // A colour outside the sixteen, such as RGB(1, 2, 3), gets an item of its own, so that
        // colour() returns it unchanged.
        found = int(Add(colours, "Personalizado"));
        SendMessage(colours, CB_SETITEMDATA, WPARAM(found), LPARAM(colour & 0xFFFFFF));
      }
      SendMessage(colours, CB_SETCURSEL, WPARAM(found), 0);
    }
    updateSample();
  }

  // atoi reads the leading digits: "12.5" gives 12, and text without a number gives 0, which
  // chosen refuses.
  int points() const { return atoi(WindowText(control(cmb3)).c_str()); }

  // Without the colour list the record's own colour is used; with the list but nothing selected,
  // black.
  COLORREF colour() const {
    HWND colours = control(cmb4);
    if (!colours) return cf_->rgbColors;
    LRESULT at = SendMessage(colours, CB_GETCURSEL, 0, 0);
    return at < 0 ? 0 : COLORREF(SendMessage(colours, CB_GETITEMDATA, WPARAM(at), 0));
  }

  bool exists(const std::string& face) const {
    // The font the dialog started with passes even when it isn't listed, so CF_FORCEFONTEXIST
    // doesn't reject the caller's own font.
    if (strcasecmp(face.c_str(), initial_.lfFaceName) == 0) return true;
    return SendMessage(control(cmb1), CB_FINDSTRINGEXACT, WPARAM(-1),
                       reinterpret_cast<LPARAM>(face.c_str())) >= 0;
  }

  // The fields as a log font; false with the reason when they name no font.
  bool chosen(LOGFONT* out, std::string* why) const {
    std::string face = WindowText(control(cmb1));
    if (face.empty() || face.size() >= LF_FACESIZE ||
        ((cf_->Flags & CF_FORCEFONTEXIST) && !exists(face))) {
      *why = "No hay ninguna fuente con ese nombre.\nElija una fuente de la lista.";
      return false;
    }
    int size = points();
    if (size <= 0 || size > 1638) {
      *why = "El tama\xF1o debe ser un n\xFAmero entre 1 y 1638.";
      return false;
    }
    std::string style = WindowText(control(cmb2));
    // A typed style that matches none of the four names counts as "Normal".
    int s = 0;
    for (int i = 0; i < 4; i++)
      if (strcasecmp(style.c_str(), kStyles[i]) == 0) s = i;
    // Starting from initial_ keeps fields such as character set and pitch. Strike-out and
    // underline also stay as given when their boxes don't exist.
    LOGFONT lf = initial_;
    lf.lfHeight = -MulDiv(size, 96, 72);
    // Width 0 lets the system pick the width that suits the height; an old width would distort the
    // letters at a new size.
    lf.lfWidth = 0;
    // Style 3 gives weight 700 and italic. Only two weights come out, so a font given with weight
    // 600 is shown as not bold and returns as 400.
    lf.lfWeight = s >= 2 ? 700 : 400;
    lf.lfItalic = (s & 1) ? 1 : 0;
    HWND strike = control(chx1), under = control(chx2);
    if (strike) lf.lfStrikeOut = SendMessage(strike, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (under) lf.lfUnderline = SendMessage(under, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // The length test above leaves at least one zero after the name as its terminator.
    memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    memcpy(lf.lfFaceName, face.data(), face.size());
    *out = lf;
    return true;
  }

  void updateSample() {
    HWND sample = control(stc5);
    if (!sample) return;
    LOGFONT lf;
    std::string why;
    // While a field is half typed the choice may be invalid; the old sample then stays, without a
    // message.
    if (!chosen(&lf, &why)) return;
    HFONT font = CreateFontIndirect(&lf);
    // The control gets the new font before the old one is deleted, so it never holds a deleted
    // font.
    SendMessage(sample, WM_SETFONT, WPARAM(HandleValue(font)), TRUE);
    if (sampleFont_) DeleteObject(sampleFont_);
    sampleFont_ = font;
  }

  CHOOSEFONT* cf_;
  LOGFONT initial_{};
  HFONT sampleFont_ = nullptr;
};

}  // namespace

BOOL ChooseFont(CHOOSEFONT* cf) {
  if (!CheckRecord(cf, cf ? cf->Flags : 0, CF_ENABLEHOOK,
                   CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE, cf && cf->lpfnHook))
    return FALSE;
  // Needed even without CF_INITTOLOGFONTSTRUCT, because accept writes the result through this
  // pointer.
  if (!cf->lpLogFont) {
    SetCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  FontDialog d(cf);
  if (!d.takeAnswer()) return FALSE;
  return d.runModal(cf->hwndOwner, "Fuente", 442, 282) ? TRUE : FALSE;
}

}  // namespace tarn::win
