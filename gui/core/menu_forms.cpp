// How menus plug into forms: shortcuts, accelerators, commands, owner drawing, menu characters,
// item hints, attaching main menus to windows and showing popup menus.
#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"
#include "gui/core/menu.h"
#include "lib/nation/casetables.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

namespace {

// The popup menu shown last: its command arrives after TrackPopupMenu returns.
Weak<TPopupMenu> gActivePopup;

// A null object, or one that is neither kind of menu, gives null, so the hooks below can take a
// form's menu without checking it first.
TMenu* AsMenu(TObject* o) {
  return o && (o->is(KIND_MAINMENU) || o->is(KIND_POPUPMENU)) ? static_cast<TMenu*>(o) : nullptr;
}

TMenu* Popup() { return gActivePopup.get(); }

bool Shortcut(TObject* menu, int key, bool shift, bool ctrl, bool alt) {
  TMenu* m = AsMenu(menu);
  return m && m->runShortcut(key, shift, ctrl, alt);
}

// Alt and a letter of the bar opens that entry's menu.
bool Accelerator(TObject* menu, char c) {
  TMenu* m = AsMenu(menu);
  if (!m || !m->isMain() || !m->window) return false;
  char up = char(ToUpper(uint8_t(c)));
  for (int32_t i = 0; i < m->itemCount(); i++) {
    TMenuItem* item = m->itemAt(i);
    // Entries whose container is another handle sit in submenus, not on the bar, so they are
    // passed over. The stored letter is upper case: typing "f" is compared as "F", and line by
    // line the first enabled match wins.
    if (item->container != m->handle() || item->accelerator != up || !item->enabled) continue;
    // For SC_KEYMENU, Windows takes the letter from lParam and opens the bar entry with that
    // mnemonic, just as if the user had pressed Alt with it.
    SendMessage(m->window, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(ToLower(uint8_t(c))));
    return true;
  }
  return false;
}

bool Command(TObject* menu, int id) {
  // Bit 15 of the identifier decides whether the popup is asked: 0x8003 is looked up there first,
  // 0x0003 goes straight to the given menu. An identifier the popup does not know also falls
  // through to that menu.
  if (id & 0x8000) {
    if (TMenu* p = Popup(); p && p->itemByCommand(id)) return p->runCommand(id);
  }
  TMenu* m = AsMenu(menu);
  return m && m->runCommand(id);
}

bool DrawItem(TObject* menu, LPARAM lParam) {
  auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (TMenu* p = Popup(); p && p->drawItem(dis)) return true;
  TMenu* m = AsMenu(menu);
  // The given menu may itself be the popup that has just declined, so it is not asked a second
  // time.
  return m && m != Popup() && m->drawItem(dis);
}

bool MeasureItem(TObject* menu, LPARAM lParam) {
  auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (TMenu* p = Popup(); p && p->measureItem(mis)) return true;
  TMenu* m = AsMenu(menu);
  return m && m != Popup() && m->measureItem(mis);
}

void Attach(TObject* menu, TForm* form, HWND hwnd) {
  TMenu* m = AsMenu(menu);
  if (!m) return;
  // The old window has to be read before the fields are overwritten below. IsWindow covers a
  // window that is already gone. Taking the menu off matters because Windows destroys a menu that
  // is still attached when its window is destroyed.
  if (!form && m->window && IsWindow(m->window)) SetMenu(m->window, nullptr);
  m->form = form;
  m->window = hwnd;
  if (hwnd) {
    SetMenu(hwnd, m->handle());
    DrawMenuBar(hwnd);
  }
}

// Finds the window for a popup owned by a control: the control's form, or the owner itself if it
// is a form without one. As a side effect the menu becomes the active popup, but only once a
// window has been found.
HWND FormWindow(TOwnedObject* owner, TPopupMenu* menu) {
  if (!owner || !owner->is(KIND_CONTROL)) return nullptr;
  TForm* form = static_cast<TBaseControl*>(owner)->form;
  if (!form && owner->is(KIND_FORM)) form = static_cast<TForm*>(owner);
  if (!form || !form->hwnd) return nullptr;
  gActivePopup = menu;
  return form->hwnd;
}

void ShowPopup(TObject* menu, TWinControl* owner, POINT screenPt) {
  if (!menu || !menu->is(KIND_POPUPMENU) || !owner) return;
  TForm* form = owner->is(KIND_FORM) ? static_cast<TForm*>(static_cast<TBaseControl*>(owner))
                                     : owner->form;
  // The form's window is preferred as the receiver of the menu's messages; the owner's own window
  // serves when there is no form or the form has no window yet.
  HWND window = form && form->hwnd ? form->hwnd : owner->hwnd;
  if (!window) return;
  auto* popup = static_cast<TPopupMenu*>(menu);
  // Must be set before tracking starts, since measure, draw and select messages arrive while
  // TrackPopupMenu is still running and are matched against this menu.
  gActivePopup = popup;
  TrackPopupMenu(popup->handle(), TPM_RIGHTBUTTON, screenPt.x, screenPt.y, 0, window, nullptr);
}

LRESULT MenuChar(TForm* form, char c, HMENU popup) {
  if (TMenu* p = Popup()) {
    // Zero counts as "not handled" and lets the form's own menu try the character.
    if (LRESULT r = p->menuChar(c, popup)) return r;
  }
  TMenu* m = AsMenu(form ? form->menu.get() : nullptr);
  return m ? m->menuChar(c, popup) : 0;
}

// The long part of a selected item's hint (after "|") becomes the application's hint text.
bool Select(TForm* form, int id, UINT flags, HMENU) {
  // Flags of 0xFFFF are what Windows sends when a menu closes. With MF_POPUP the number is a
  // submenu's position, not a command, and could match an unrelated item.
  if (flags == 0xFFFF || (flags & MF_POPUP)) return false;
  TMenu* menus[] = {Popup(), AsMenu(form ? form->menu.get() : nullptr)};
  for (TMenu* m : menus) {
    TMenuItem* item = m ? m->itemByCommand(id) : nullptr;
    if (!item) continue;
    size_t bar = item->hint.find('|');
    // The hint "Open|Opens a file" yields "Opens a file"; a hint without a bar is used whole.
    std::string text = bar == std::string::npos ? item->hint : item->hint.substr(bar + 1);
    if (TApplication* app = guiState().application) app->SetHintText(text);
    return true;
  }
  return false;
}

// The value is of no interest: its initialiser runs at program start and fills the hook table,
// which is how the functions above get called.
const bool kInstalled = [] {
  MenuHooks& h = menuHooks();
  h.shortcut = Shortcut;
  h.accelerator = Accelerator;
  h.command = Command;
  h.drawItem = DrawItem;
  h.measureItem = MeasureItem;
  h.attach = Attach;
  h.popup = ShowPopup;
  h.menuChar = MenuChar;
  h.select = Select;
  h.submenu = [](TObject* menu, int32_t itemId) -> HMENU {
    TMenu* m = AsMenu(menu);
    TMenuItem* item = m ? m->itemById(itemId) : nullptr;
    return item ? item->popup : nullptr;
  };
  TPopupMenu::formWindowOf = FormWindow;
  return true;
}();

}  // namespace

}  // namespace tarn::gui
