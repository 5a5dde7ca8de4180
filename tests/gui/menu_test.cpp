// Menus built from xBase: levels, command ids, shortcuts, accelerators, states and the
// owner-drawn items of submenus.
#include <gtest/gtest.h>

#include "gui/core/menu.h"
#include "gui/core/screenfonts.h"
#include "image/module.h"
#include "platform/win.h"
#include "tests/gui/xbase_fixture.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn::gui::testing {
namespace {

using namespace win;

// MenuItem answers the number by which GetCaption, SetEnabled and the like find the item, so the
// program keeps some of them in publics for Queries. Guardar and Otro both ask for Ctrl+S, as "s"
// and "S", to test which one wins. Modal is created disabled, Salir checked and with key 0x73,
// which is F4.
const char* kProgram = R"(
FUNCTION MainMenu()
   LOCAL m := TMAINMENU():Create()
   PUBLIC cLog := "", nSave, nModal, nFile, nOther
   m:BeginMenu()
      nFile := m:MenuItem("&Archivo")
      m:BeginMenu()
         nSave := m:MenuItem("&Guardar", "Guardar|Guarda el documento", {|o| cLog += "guardar " + o:ClassName() + " " }, , , , , .T., , "s")
         m:Separator()
         nModal := m:MenuItem("&Modal", "", {|| cLog += "modal " }, .F.)
         nOther := m:MenuItem("&Otro", "", {|| cLog += "otro " }, , , , , .T., , "S")
         m:MenuItem("&Salir", "", {|| cLog += "salir " }, , .T., , , , , 0x73)
      m:EndMenu()
   m:EndMenu()
   RETURN m

FUNCTION TheLog()
   RETURN cLog

FUNCTION Queries(m)
   LOCAL c := m:GetCaption(nSave) + " " + VALTYPE(m:GetCaption(99)) + " " + VALTYPE(m:GetEnabled(0))
   c += IIF(m:GetEnabled(nModal), " on", " off") + IIF(m:GetChecked(nSave), " checked", " plain")
   m:SetCaption(nSave, "&Grabar")
   m:SetEnabled(nFile, .F.)
   m:SetChecked(nSave, .T.)
   c += " " + m:GetCaption(nSave) + IIF(m:GetChecked(nSave), " checked", " plain")
   RETURN c

FUNCTION PopupMenu()
   LOCAL m := TPOPUPMENU():Create()
   PUBLIC cLog := ""
   m:BeginMenu()
      m:MenuItem("&Copiar", "", {|| cLog += "copiar " })
      m:MenuItem("&Pegar", "", {|| cLog += "pegar " })
   m:EndMenu()
   RETURN m
)";

class Menus : public XbaseTest {
 protected:
  void SetUp() override { start(kProgram); }
  // Runs the procedure and takes the native menu out of the object it returns. The holder keeps
  // that object referenced after the local result is gone, until TearDown. Call it once per test,
  // since a second call would overwrite held_ and only the last holder gets released.
  TMenu* make(const char* procedure) {
    Item result = runItem(procedure);
    held_ = NewHolder(&result);
    menu_ = static_cast<TMenu*>(NativeOf(result));
    return menu_.get();
  }
  // Calls an xBase function with the menu object as its only argument. The stack order is fixed:
  // the symbol, a NIL in the self slot, then the arguments, and CallFromNative counts only the
  // arguments. A result that is not a string comes back as "".
  std::string call(const char* procedure, TMenu* menu) {
    PushSymbol(findOrCreate(procedure));
    PushNil();
    PushItem(*menu->self());
    CallFromNative(1);
    Item r = *ReturnSlot();
    return isString(r) ? std::string(stringChars(r), stringLength(r)) : "";
  }
  // Free comes first, while the holder and the base fixture's machine still exist. The weak
  // pointer answers null if the menu has already gone, and held_ stays null in a test that never
  // called make.
  void TearDown() override {
    if (TMenu* m = menu_.get()) m->Free();
    if (held_) ReleaseHolder(held_);
    XbaseTest::TearDown();
  }
  Item* held_ = nullptr;
  Weak<TMenu> menu_;
};

TEST_F(Menus, LevelsBecomeTheBarAndItsOwnerDrawnPopup) {
  TMenu* m = make("MAINMENU");
  ASSERT_TRUE(m);
  HMENU bar = m->handle();
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_TRUE(file);
  // Four items and one separator, which takes a position of its own.
  EXPECT_EQ(GetMenuItemCount(file), 5);
  // The bar holds strings; the popup below it is drawn by the library (version 5.1).
  EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & 0xFF & MF_OWNERDRAW);  // high byte: count
  EXPECT_TRUE(GetMenuState(file, 0, MF_BYPOSITION) & MF_OWNERDRAW);
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(file, 4, MF_BYPOSITION) & MF_CHECKED);
  // Main-menu command ids count from 1, in the order the items reach their popup.
  EXPECT_EQ(GetMenuItemID(file, 0), 1u);
  // The separator at position 1 uses no command id, so Modal at position 2 has id 2, Otro has 3
  // and Salir at position 4 has 4.
  EXPECT_EQ(GetMenuItemID(file, 2), 2u);
  EXPECT_EQ(GetMenuItemID(file, 4), 4u);
  EXPECT_EQ(ShortcutText(m->itemByCommand(1)->shortcut), "Ctrl+S");
  EXPECT_EQ(ShortcutText(m->itemByCommand(4)->shortcut), "F4");
  EXPECT_EQ(ShortcutText(SHORTCUT_SHIFT | SHORTCUT_CTRL | SHORTCUT_ALT | 0x2E), "Shift+Ctrl+Alt+Del");
  EXPECT_EQ(ShortcutText(SHORTCUT_CTRL | 'a'), "Ctrl+A");
  // A key with no text of its own leaves just the modifiers.
  EXPECT_EQ(ShortcutText(SHORTCUT_CTRL | 0x21), "Ctrl+");
}

TEST_F(Menus, CommandsShortcutsAndAccelerators) {
  TMenu* m = make("MAINMENU");
  ASSERT_TRUE(m);
  // The arguments after the key are shift, ctrl and alt. The block receives the menu, so this call
  // logs "guardar TMAINMENU ".
  EXPECT_TRUE(m->runShortcut('S', false, true, false));  // the first of two Ctrl+S wins
  EXPECT_TRUE(m->runCommand(2));                          // disabled: handled, nothing runs
  EXPECT_TRUE(m->runShortcut(0x73, false, false, false));
  // True means the key was taken, not that a block ran: the bar entry has no block and adds
  // nothing to the log.
  EXPECT_TRUE(m->runShortcut('A', false, false, true));   // the bar entry's Alt+A
  EXPECT_FALSE(m->runShortcut('S', false, false, false));
  EXPECT_FALSE(m->runCommand(77));
  EXPECT_EQ(run("THELOG"), "guardar TMAINMENU salir ");
  HMENU file = GetSubMenu(m->handle(), 0);
  EXPECT_EQ(m->menuChar('g', file), LRESULT(MAKELPARAM(0, MNC_EXECUTE)));
  // The low word is the item's position, not its command id: Otro is at 3 because the separator
  // counts, though its id is also 3. The high word tells Windows to execute the item.
  EXPECT_EQ(m->menuChar('o', file), LRESULT(MAKELPARAM(3, MNC_EXECUTE)));
  EXPECT_EQ(m->menuChar('m', file), 0);  // disabled
  EXPECT_EQ(m->menuChar('x', file), 0);
  EXPECT_EQ(m->menuChar('g', CreatePopupMenu()), 0);  // not one of this menu's popups
}

TEST_F(Menus, QueriesAndStateChanges) {
  TMenu* m = make("MAINMENU");
  ASSERT_TRUE(m);
  // The numbers 99 and 0 belong to no item, so both queries answer NIL, type "U". The rest reads
  // Modal as off and Guardar as plain, then the new caption and check mark after the setters.
  EXPECT_EQ(call("QUERIES", m), "&Guardar U U off plain &Grabar checked");
  // SetEnabled on a submenu head greys its entry; SetChecked reaches the popup.
  EXPECT_TRUE(GetMenuState(m->handle(), 0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(GetSubMenu(m->handle(), 0), 0, MF_BYPOSITION) & MF_CHECKED);
}

TEST_F(Menus, PopupCommandsStartAt0x8000) {
  TMenu* m = make("POPUPMENU");
  ASSERT_TRUE(m);
  EXPECT_EQ(GetMenuItemCount(m->handle()), 2);
  // Popup ids have their own range, apart from main-menu ids, which count from 1.
  EXPECT_EQ(GetMenuItemID(m->handle(), 0), 0x8000u);
  EXPECT_EQ(GetMenuItemID(m->handle(), 1), 0x8001u);
  EXPECT_TRUE(m->runCommand(0x8001));
  EXPECT_EQ(run("THELOG"), "pegar ");
}

TEST_F(Menus, OwnerDrawnItemsMeasureAndPaint) {
  TMenu* m = make("MAINMENU");
  ASSERT_TRUE(m);
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = 1;
  ASSERT_TRUE(m->measureItem(&mis));
  LOGFONT lf{};
  GetObject(MenuFont(), sizeof lf, &lf);
  int h = std::abs(int(lf.lfHeight));
  // The height is the font height plus half of it, rounded up: a font of 11 gives 11 + 6 = 17. The
  // absolute value is needed because lfHeight is negative when it gives the character height.
  EXPECT_EQ(int(mis.itemHeight), h + (h + 1) / 2);
  EXPECT_GT(int(mis.itemWidth), 20);
  mis.itemID = 77;
  EXPECT_FALSE(m->measureItem(&mis));

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen DC, because a new memory DC holds a monochrome bitmap and
  // one compatible with it would lose the colours tested below.
  HBITMAP target = CreateCompatibleBitmap(screen, 200, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, target);
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_MENU;
  dis.itemID = 1;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = ODS_SELECTED;
  dis.hDC = dc;
  dis.rcItem = {0, 0, 200, 20};
  ASSERT_TRUE(m->drawItem(&dis));
  // The right and bottom edges of a RECT are exclusive, so (199,19) is the last pixel of the item.
  // Finding the highlight there shows that the fill covers the whole rectangle.
  EXPECT_EQ(GetPixel(dc, 199, 19), GetSysColor(COLOR_HIGHLIGHT));
  dis.itemID = 2;  // grayed, not selected: embossed on the menu colour
  dis.itemState = ODS_GRAYED;
  dis.rcItem = {0, 20, 200, 40};
  ASSERT_TRUE(m->drawItem(&dis));
  EXPECT_EQ(GetPixel(dc, 199, 39), GetSysColor(COLOR_MENU));
  // Embossed text leaves some pixels in the shadow colour. Only rows 20 to 39, where the grayed
  // item was drawn, are searched, and one match is enough.
  bool shadow = false;
  for (int y = 20; y < 40; y++) {
    for (int x = 0; x < 200; x++) shadow |= GetPixel(dc, x, y) == GetSysColor(COLOR_BTNSHADOW);
  }
  EXPECT_TRUE(shadow);
  // The old bitmap goes back first, since GDI does not delete a bitmap that is still selected into
  // a DC.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
}

}  // namespace
}  // namespace tarn::gui::testing
