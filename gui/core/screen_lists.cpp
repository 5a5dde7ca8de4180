// TScreen's cursor table, installed font families and pixels per inch.
#include <cstring>

#include "gui/core/font.h"
#include "gui/core/screen.h"
#include "gui/core/screenfonts.h"
#include "platform/win.h"
#include "vm/array.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn::gui {

using namespace win;

namespace {

// Cursor identifiers and the system cursors they show, in table order; -1 hides the pointer
// and -21 is the program's own hand cursor.
struct CursorEntry {
  int32_t id;
  int idc;
};
constexpr CursorEntry kCursorTable[] = {
    {0, IDC_ARROW},      {-1, 0},           {-2, IDC_ARROW},     {-3, IDC_CROSS},
    {-4, IDC_IBEAM},     {-5, IDC_SIZEALL}, {-6, IDC_SIZENESW},  {-7, IDC_SIZENS},
    {-8, IDC_SIZENWSE},  {-9, IDC_SIZEWE},  {-10, IDC_UPARROW},  {-11, IDC_WAIT},
    {-18, IDC_NO},       {-19, IDC_APPSTARTING},
};

// Passed by address through the enumeration's LPARAM, so that the callback knows which list to
// fill.
struct FamilyScan {
  TTextList* list;
  bool trueTypeOnly;
};

int AddFamily(const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM context) {
  auto* scan = reinterpret_cast<FamilyScan*>(context);
  // Returning 1 makes Windows go on to the next font; 0 would end the enumeration early.
  if (scan->trueTypeOnly && !(type & 4)) return 1;  // TRUETYPE_FONTTYPE
  // Keeps out repeated names. The list is still unsorted at this point, so names are compared
  // exactly, case included.
  if (scan->list->IndexOf(lf->lfFaceName) < 0) scan->list->Add(lf->lfFaceName);
  return 1;
}

TTextList* Families(bool trueTypeOnly) {
  FamilyScan scan{new TTextList(), trueTypeOnly};
  HDC dc = GetDC(nullptr);
  // The enumeration calls back before it returns, so the address of the local scan remains valid
  // throughout.
  EnumFontFamilies(dc, nullptr, AddFamily, reinterpret_cast<LPARAM>(&scan));
  ReleaseDC(nullptr, dc);
  // Sorted once after filling instead of at each Add. The caller owns the returned list.
  scan.list->setSorted(true);
  return scan.list;
}

uint16_t ReturnTexts(const TTextList* list) {
  // A missing list yields an empty array.
  int32_t n = list ? list->count() : 0;
  Item array = newArray(uint32_t(n));
  Item* held = NewHolder(&array);
  for (int32_t i = 0; i < n; i++) {
    const char* text = list->text(i);
    arraySetText(*held, uint32_t(i + 1), text, uint32_t(strlen(text)));
  }
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

}  // namespace

void TScreen::MakeLists() {
  // The font list doubles as the sign that everything is built, so a second Create does not leak
  // the lists. FreeLists resets it, which allows building again.
  if (fonts_) return;
  // The 14 table rows plus the hand cursor added below must fill the 15 slots exactly; a new row
  // needs a larger kCursorCount.
  static_assert(std::size(kCursorTable) + 1 == kCursorCount);
  for (size_t i = 0; i < std::size(kCursorTable); i++) {
    cursorIds_[i] = kCursorTable[i].id;
    // An entry without a system cursor stays null, and SetCursor with null removes the pointer
    // from the screen.
    cursors_[i] = kCursorTable[i].idc ? LoadCursor(nullptr, uintptr_t(kCursorTable[i].idc)) : nullptr;
  }
  cursorIds_[kCursorCount - 1] = -21;
  // Loaded by resource name from the program's own module, whereas the others come from Windows.
  cursors_[kCursorCount - 1] =
      LoadCursor(GetModuleHandle(nullptr), reinterpret_cast<uintptr_t>("crHandPoint"));
  fonts_ = Families(false);
  trueTypeFonts_ = Families(true);
  pixelsPerInch_ = ScreenPixelsPerInch();
  HintFont();
  MenuFont();
  CheckBitmap();
}

// The cursors are left alone: LoadCursor returns shared ones that need no destroying.
void TScreen::FreeLists() {
  delete fonts_;
  delete trueTypeFonts_;
  fonts_ = trueTypeFonts_ = nullptr;
  ReleaseScreenFonts();
}

HCURSOR TScreen::CursorOf(int32_t cursorId) const {
  for (int i = 0; i < kCursorCount; i++) {
    if (cursorIds_[i] == cursorId) return cursors_[i];
  }
  // Relies on the first table row being the arrow, so that row must stay first. Before MakeLists
  // has run, the result is null for any identifier.
  return cursors_[0];
}

void TScreen::ShowCursor(int32_t cursorId) const { SetCursor(CursorOf(cursorId)); }

uint16_t TScreen::fontsGetter() { return ReturnTexts(fonts_); }
uint16_t TScreen::trueTypeFontsGetter() { return ReturnTexts(trueTypeFonts_); }

void TScreen::RegisterListMethods(uint16_t cls) {
  AddNativeProperty(cls, "Fonts", &detail::methodCall<&TScreen::fontsGetter>, nullptr);
  AddNativeProperty(cls, "TrueTypeFonts", &detail::methodCall<&TScreen::trueTypeFontsGetter>,
                    nullptr);
  NumberProperty<&TScreen::pixelsPerInchValue>(cls, "PixelsPerInch");
}

}  // namespace tarn::gui
