// Menus built from xBase with BeginMenu, MenuItem, Separator and EndMenu: TMainMenu for a
// form's menu bar, TPopupMenu for right clicks and Popup. Items carry a caption with an
// accelerator, a hint, an action block, states, a bitmap and a keyboard shortcut. Below
// Windows 6 the items of submenus are drawn by the library.
#pragma once

#include <string>

#include "gui/core/binding.h"
#include "gui/core/pointerlist.h"
#include "gui/core/tobject.h"
#include "platform/win/types.h"

namespace tarn::gui {

// Shortcut encoding: the key code in the low byte plus these flags.
enum : int32_t { SHORTCUT_ALT = 0x100, SHORTCUT_CTRL = 0x1000, SHORTCUT_SHIFT = 0x10000 };

class TMenuItem : public TOwnedObject {
 public:
  TMenuItem() { className = "TMenuItem"; }
  void Destroy() override;

  bool isSeparator() const { return caption.empty(); }
  bool headsSubmenu() const { return popup != nullptr; }

  std::string caption;
  std::string hint;
  Event action;
  bool enabled = true;
  bool checked = false;
  char accelerator = 0;
  int32_t shortcut = 0;
  win::HBITMAP bitmap = nullptr;
  int bitmapWidth = 0;
  int bitmapHeight = 0;
  uint16_t commandId = 0;
  win::HMENU popup = nullptr;      // the popup this item heads
  win::HMENU container = nullptr;  // the popup this item lives in
  TMenuItem* submenu = nullptr;    // the head of this item's level
  // Kept by the head of a level for the owner-drawn items of that level.
  int widestCaption = 0;
  int widestShortcut = 0;
  bool hasBitmaps = false;
  bool hasSeparators = false;
  bool hasSubmenus = false;
};

class TMenu : public TOwnedObject {
 public:
  TMenu();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;

  bool isMain() const { return is(KIND_MAINMENU); }
  win::HMENU handle() const { return handle_; }
  int32_t itemCount() const { return all_ ? all_->count() : 0; }
  TMenuItem* itemAt(int32_t i) const { return static_cast<TMenuItem*>(all_->at(i)); }
  // The item an identifier returned by MenuItem names, or null.
  TMenuItem* itemById(int32_t id) const;
  TMenuItem* itemByCommand(int command) const;

  // Building, as the xBase methods do it.
  void beginMenu();
  int32_t addItem(const std::string& caption, const std::string& hint, const Item& action,
                  bool enabled, bool checked, bool shift, bool ctrl, bool alt, int key,
                  win::HBITMAP bitmap);
  void endMenu();

  // Answers for the form: true when handled. They may run an item's action, which may
  // destroy this menu: callers must not touch it afterwards.
  bool runCommand(int command);
  bool runShortcut(int key, bool shift, bool ctrl, bool alt);
  // WM_MENUCHAR for one of this menu's popups: MAKELRESULT(position, MNC_EXECUTE) or 0.
  win::LRESULT menuChar(char c, win::HMENU popup) const;
  bool measureItem(win::MEASUREITEMSTRUCT* mis) const;
  bool drawItem(const win::DRAWITEMSTRUCT* dis) const;
  bool ownsPopup(win::HMENU popup) const;

  // The form and window a main menu is attached to; while attached the window owns the handle.
  Weak<TObject> form;
  win::HWND window = nullptr;

 protected:
  virtual win::HMENU makeHandle();
  uint16_t firstCommand_ = 1;

 private:
  void flush(TMenuItem* head);
  bool onBar(const TMenuItem* head) const { return isMain() && head && head->popup == handle_; }
  void applyState(TMenuItem* item);
  int position(const TMenuItem* item) const;

  uint16_t beginMethod();
  uint16_t itemMethod();
  uint16_t separatorMethod();
  uint16_t endMethod();
  int32_t handleNumber() const { return int32_t(win::HandleValue(handle_)); }
  uint16_t getCaption();
  uint16_t setCaption();
  uint16_t getChecked();
  uint16_t setChecked();
  uint16_t getEnabled();
  uint16_t setEnabled();

  win::HMENU handle_ = nullptr;
  TPointerList* all_ = nullptr;
  TPointerList* pending_ = nullptr;
  TMenuItem* current_ = nullptr;
  TMenuItem* currentSubmenu_ = nullptr;
  TMenuItem* root_ = nullptr;
  int level_ = 0;
  uint16_t nextCommand_ = 1;
};

class TMainMenu : public TMenu {
 public:
  TMainMenu();
};

class TPopupMenu : public TMenu {
 public:
  TPopupMenu();
  void RegisterMethods(uint16_t cls) override;
  // Shows the menu at a point of the owner's form (client coordinates).
  void popup(int x, int y);

  // How the menu finds its form's window and tells the form it is the active popup; set by
  // the form layer.
  static win::HWND (*formWindowOf)(TOwnedObject* owner, TPopupMenu* menu);

 protected:
  win::HMENU makeHandle() override;

 private:
  uint16_t popupMethod();
};

// The text of a shortcut: "Shift+", "Ctrl+", "Alt+", then the key's name.
std::string ShortcutText(int32_t shortcut);
// Whether the system draws plain string items (version 6 and later).
bool PlainMenuItems();

}  // namespace tarn::gui
