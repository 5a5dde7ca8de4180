// ChooseColor: the 48 basic colours and the caller's 16 custom ones as swatches; opened in full
// (CC_FULLOPEN, or by its button) it adds red, green and blue fields, a sample of the colour
// and a button that stores it among the custom colours.
#include <cstdlib>
#include <string>

#include "platform/commdlg/dialog_ids.h"
#include "platform/commdlg/recordcheck.h"
#include "platform/win/gdi.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Web notation (0xRRGGBB), six rows of eight.
constexpr uint32_t kBasic[48] = {
    0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF,
    0xFF0000, 0xFFFF00, 0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF,
    0x804040, 0xFF8040, 0x00FF00, 0x008080, 0x004080, 0x8080FF, 0x800040, 0xFF0080,
    0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0, 0x800080, 0x8000FF,
    0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,
    0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x400040, 0xFFFFFF,
};
// Swatches repeat every 24 units across and 22 down. Six basic rows therefore end at 26 + 5 * 22 +
// 18 = 154, and two custom rows end at 230, above the button at 242.
constexpr int kSwatchW = 20, kSwatchH = 18, kGap = 4, kLeft = 8, kBasicTop = 26,
              kCustomTop = 190;
constexpr int COLOR_MIX = 0x2CF;

// COLORREF keeps red in its low byte, the reverse of the table: 0xFF8040 becomes 0x004080FF.
COLORREF BasicColour(int i) {
  uint32_t v = kBasic[i];
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Painting and hit testing both use this, so they agree. Basic swatch 10 is column 2, row 1: left
// 56, top 48.
RECT SwatchRect(int top, int i) {
  int x = kLeft + (i % 8) * (kSwatchW + kGap), y = top + (i / 8) * (kSwatchH + kGap);
  return {x, y, x + kSwatchW, y + kSwatchH};
}

// Everything turns on current_: swatches, number fields and scripted answers set it, painting
// shows it, and accept copies it to the caller's record. Custom colours are different, as they go
// straight into the caller's array when added, without waiting for accept.
class ColorDialog : public CommonDialog {
 public:
  explicit ColorDialog(CHOOSECOLOR* cc)
      : CommonDialog(commdlg::DialogKind::Color, HookOf(cc, CC_ENABLEHOOK), LPARAM(cc)),
        cc_(cc) {}

  static int Width(bool full) { return full ? 440 : 210; }

 protected:
  void build() override {
    add("Static", "Colores &b\xE1sicos:", 0, kLeft, 8, 190, 16, stc1);
    add("Static", "Colores &personalizados:", 0, kLeft, kCustomTop - 18, 190, 16, stc2);
    add("Button", "Aceptar", WS_TABSTOP | BS_DEFPUSHBUTTON, kLeft, 274, 90, 24, IDOK);
    add("Button", "Cancelar", WS_TABSTOP, kLeft + 100, 274, 90, 24, IDCANCEL);
    add("Button", "&Definir colores personalizados >>", WS_TABSTOP, kLeft, 242, 190, 24,
        COLOR_MIX);
    if (cc_->Flags & CC_PREVENTFULLOPEN) EnableWindow(control(COLOR_MIX), FALSE);
    // Must follow the creation of the COLOR_MIX button, which openFull disables. CC_FULLOPEN takes
    // effect even when CC_PREVENTFULLOPEN is also set.
    if (cc_->Flags & CC_FULLOPEN) openFull();
  }

  // The mask drops the top byte, so that comparing with swatch colours works on the 24 colour bits
  // alone. Without CC_RGBINIT the dialog starts at black.
  void load() override { current_ = (cc_->Flags & CC_RGBINIT) ? cc_->rgbResult & 0xFFFFFF : 0; }
  void initialised() override { showFields(); }

  void answer(const commdlg::Answer& a) override {
    current_ = a.colour & 0xFFFFFF;
    showFields();
    pressOk();
  }

  bool accept() override {
    cc_->rgbResult = current_;
    return true;
  }

  bool command(int id, int code, HWND) override {
    if (id == COLOR_MIX && code == BN_CLICKED) {
      openFull();
      showFields();
      return true;
    }
    if (id == COLOR_ADD && code == BN_CLICKED) {
      // Additions fill the 16 slots in turn, and after slot 15 the next goes to slot 0.
      cc_->lpCustColors[nextCustom_] = current_;
      nextCustom_ = (nextCustom_ + 1) % 16;
      InvalidateRect(dialog_, nullptr, TRUE);
      return true;
    }
    // Changes made by showFields are ignored. Otherwise, picking (10, 20, 30) over fields at 0
    // would write red first, read back (10, 0, 0) and lose the green and blue.
    if ((id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE) && code == EN_CHANGE &&
        !showing_) {
      current_ = RGB(field(COLOR_RED), field(COLOR_GREEN), field(COLOR_BLUE));
      InvalidateRect(dialog_, nullptr, TRUE);
      return true;
    }
    return false;
  }

  bool message(UINT msg, WPARAM, LPARAM lParam, INT_PTR*) override {
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dialog_, &ps);
      paint(dc);
      EndPaint(dialog_, &ps);
      return true;
    }
    // A click between swatches leaves the colour as it was.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (int i = 0; i < 48; i++) {
        RECT r = SwatchRect(kBasicTop, i);
        if (PtInRect(&r, p)) pick(BasicColour(i));
      }
      for (int i = 0; i < 16; i++) {
        RECT r = SwatchRect(kCustomTop, i);
        if (PtInRect(&r, p)) {
          pick(cc_->lpCustColors[i] & 0xFFFFFF);
          // A clicked custom swatch becomes the slot that the next added colour overwrites.
          nextCustom_ = i;
        }
      }
      // Runs after the hit tests, so a double click confirms the colour it has just picked.
      if (msg == WM_LBUTTONDBLCLK) pressOk();
      return true;
    }
    return false;
  }

 private:
  // Runs its body once; a second pass would create the extra controls again.
  void openFull() {
    if (full_) return;
    full_ = true;
    RECT r{0, 0, Width(true), 306};
    // Width and height describe the client area; this grows them to include the frame and caption.
    AdjustWindowRectEx(&r, DWORD(GetWindowLongPtr(dialog_, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtr(dialog_, GWL_EXSTYLE)));
    SetWindowPos(dialog_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EnableWindow(control(COLOR_MIX), FALSE);
    add("Static", "Color|S\xF3lido", 0, 224, 90, 110, 16, stc3);
    const char* names[] = {"&Rojo:", "&Verde:", "&Azul:"};
    const int ids[] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
    for (int i = 0; i < 3; i++) {
      add("Static", names[i], 0, 224, 124 + 30 * i, 60, 16, stc4 + i);
      add("Edit", "", WS_TABSTOP | WS_BORDER | ES_NUMBER, 290, 120 + 30 * i, 50, 22, ids[i],
          WS_EX_CLIENTEDGE);
      SendMessage(control(ids[i]), EM_LIMITTEXT, 3, 0);
    }
    add("Button", "A&gregar a los colores personalizados", WS_TABSTOP, 224, 242, 208, 24,
        COLOR_ADD);
  }

  // Three digits allow up to 999, so larger values are capped at 255. An empty field counts as 0.
  int field(int id) const {
    char buf[8] = "";
    GetWindowText(control(id), buf, sizeof buf);
    return std::min(255, atoi(buf));
  }

  void pick(COLORREF colour) {
    current_ = colour;
    showFields();
    // The whole dialog is repainted because the focus frame moves from the old colour's swatch to
    // the new one's.
    InvalidateRect(dialog_, nullptr, TRUE);
  }

  // In the short form the three fields do not exist yet, so there is nothing to fill.
  void showFields() {
    if (!full_) return;
    showing_ = true;
    SetWindowText(control(COLOR_RED), std::to_string(GetRValue(current_)).c_str());
    SetWindowText(control(COLOR_GREEN), std::to_string(GetGValue(current_)).c_str());
    SetWindowText(control(COLOR_BLUE), std::to_string(GetBValue(current_)).c_str());
    showing_ = false;
  }

  void swatch(HDC dc, RECT r, COLORREF colour) {
    // BF_ADJUST shrinks r to the inside of the edge, which keeps the fill from painting over it.
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
    // Marks by colour, not by position: 0x400040 is in the basic table twice, so both swatches are
    // framed, as is a custom one of equal value.
    if (colour == current_) {
      RECT f = r;
      InflateRect(&f, 3, 3);
      DrawFocusRect(dc, &f);
    }
  }

  void paint(HDC dc) {
    for (int i = 0; i < 48; i++) swatch(dc, SwatchRect(kBasicTop, i), BasicColour(i));
    for (int i = 0; i < 16; i++)
      swatch(dc, SwatchRect(kCustomTop, i), cc_->lpCustColors[i] & 0xFFFFFF);
    if (full_) {
      RECT sample{224, 26, 424, 84};
      DrawEdge(dc, &sample, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      HBRUSH b = CreateSolidBrush(current_);
      FillRect(dc, &sample, b);
      DeleteObject(b);
    }
  }

  // Belongs to the caller and is read and written while the dialog runs, so it must outlive it.
  CHOOSECOLOR* cc_;
  COLORREF current_ = 0;
  bool full_ = false;
  bool showing_ = false;
  // Stays within 0 to 15, as it indexes the caller's custom colours.
  int nextCustom_ = 0;
};

}  // namespace

BOOL ChooseColor(CHOOSECOLOR* cc) {
  if (!CheckRecord(cc, cc ? cc->Flags : 0, CC_ENABLEHOOK,
                   CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE, cc && cc->lpfnHook))
    return FALSE;
  // Painting and clicks read all 16 custom colours without checking the pointer, so a null array
  // is refused before the dialog is built.
  if (!cc->lpCustColors) {
    SetCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  ColorDialog d(cc);
  if (!d.takeAnswer()) return FALSE;
  bool full = (cc->Flags & CC_FULLOPEN) != 0;
  return d.runModal(cc->hwndOwner, "Color", ColorDialog::Width(full), 306) ? TRUE : FALSE;
}

}  // namespace tarn::win
