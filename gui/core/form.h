// TForm: the top-level window with its focus bookkeeping (active control, tab list,
// accelerators, cancel control), border styles, position, size limits, and the show, close and
// modal state machine.
#pragma once

#include <vector>

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TBorderIcons;
class TIcon;

// How the menu classes plug into forms; each answers true when it handled the request.
struct MenuHooks {
  bool (*shortcut)(TObject* menu, int key, bool shift, bool ctrl, bool alt) = nullptr;
  bool (*accelerator)(TObject* menu, char c) = nullptr;
  bool (*command)(TObject* menu, int id) = nullptr;
  bool (*drawItem)(TObject* menu, win::LPARAM item) = nullptr;
  bool (*measureItem)(TObject* menu, win::LPARAM item) = nullptr;
  // Attaches (hwnd) or detaches (null) a main menu.
  void (*attach)(TObject* menu, TForm* form, win::HWND hwnd) = nullptr;
  void (*popup)(TObject* menu, TWinControl* owner, win::POINT screenPt) = nullptr;
  // WM_MENUCHAR and WM_MENUSELECT for the menus a form shows (0 / false: not theirs).
  win::LRESULT (*menuChar)(TForm* form, char c, win::HMENU popup) = nullptr;
  bool (*select)(TForm* form, int id, win::UINT flags, win::HMENU menu) = nullptr;
  // The popup an item (by the id MenuItem answered) heads, or null.
  win::HMENU (*submenu)(TObject* menu, int32_t itemId) = nullptr;
};
MenuHooks& menuHooks();

enum : uint8_t { MODAL_SHOWING = 4, MODAL_LOOP = 8, MODAL_CLOSE_AFTER = 16, MODAL_MDI_CHILD = 32 };

class TForm : public TWinControl {
 public:
  TForm();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;

  void CreateParams(CreateParamsData* p) override;
  bool CreateWnd() override;
  void ShowWindowStep() override;
  void SetVisible(bool v) override;
  void GetClientRect(win::RECT* r) override;
  win::LRESULT Perform(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT DefaultHandler(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override;
  bool CreateWindowHandle(CreateParamsData* params) override;
  void DestroyNativeWindow(win::HWND old) override;
  win::LRESULT WMSetFocus(win::WPARAM, win::LPARAM) override;
  win::LRESULT WMDestroy(win::WPARAM, win::LPARAM) override;
  win::LRESULT WMSize(win::WPARAM, win::LPARAM) override;
  win::LRESULT WMSysCommand(win::WPARAM, win::LPARAM) override;

  // The close state machine; answers 0 or 0xFFFF.
  uint16_t Close();
  uint16_t ShowModal();

  // Focus services for the controls.
  void FocusNext(TWinControl* from, bool forward, bool wrap, bool arrows);
  TWinControl* CancelControl();
  TWinControl* FindAccelerator(char c);
  void ControlHidden(TWinControl* control);
  void ControlGone(TWinControl* control);
  void TabStopChanged(TWinControl* control);
  void MoveInTabList(TWinControl* control, int32_t order);
  bool isModal() const { return modalState & MODAL_LOOP; }
  bool isMdiChild() const { return formStyle == 1; }
  bool isMdiFrame() const { return formStyle == 2; }
  // The application's main form when it is an MDI frame with its client window, else null.
  static TForm* MdiFrame();
  TWinControl* activeControlValue() { return activeControl.get(); }

  // Menu requests, passed to the attached menus.
  bool MenuShortcut(int key);
  bool MenuAccelerator(char c);
  bool MenuCommand(TWinControl* from, int id);
  bool MenuDrawItem(TWinControl* from, win::LPARAM item);
  bool MenuMeasureItem(TWinControl* from, win::LPARAM item);

  Weak<TWinControl> activeControl;
  bool escaping = false;
  bool focusChanging = false;
  uint8_t borderStyle = 2;
  uint8_t formStyle = 0;
  uint8_t position = 0;
  uint8_t windowState = 0;
  uint8_t restoreCommand = 0;  // how to show again once the application is restored; 0 = none
  uint8_t modalState = 0;
  bool showInTaskBar = false;
  int32_t modalResult = 0;
  int32_t maxHeight = 0, maxWidth = 0, minHeight = 0, minWidth = 0, minLeft = 0, minTop = 0;
  bool biSystemMenu = true, biMinimize = true, biMaximize = true, biHelp = false;
  Weak<TObject> menu;
  // MDI frame: the client window, its own procedure, the main-menu item whose submenu lists
  // the children, and how Tile arranges them (0 stacked, 1 side by side).
  win::HWND mdiClient = nullptr;
  win::WNDPROC mdiClientProc = nullptr;
  int32_t windowMenu = 0;
  uint8_t tileMode = 0;

  Event onClose, onCloseQuery, onCreate, onDestroy, onHelp, onHide, onShow;

  // Sends the window its icon again (the form's, else the application's, else the program's).
  void refreshIcon();
  TIcon* iconObject() const;
  TBorderIcons* borderIconsObject() const;

 private:
  void addToTabList(TWinControl* control);
  void renumberTabs();
  bool candidate(TWinControl* c, bool arrows) const;
  void applyPosition();
  void fitMaximised(win::MINMAXINFO* info);
  win::HICON windowIcon() const;
  bool focusFirstControl();
  uint16_t showMethod();
  uint16_t hideMethod();
  uint16_t closeMethod() { return Close(); }
  uint16_t showModalMethod() { return ShowModal(); }
  uint16_t bringToFrontMethod();
  uint16_t setBorderStyle(int32_t v);
  uint16_t setFormStyle(int32_t v);
  uint16_t setWindowState(int32_t v);
  uint16_t setShowInTaskBar(bool v);
  uint16_t menuGetter();
  uint16_t setMenu();
  // MDI (form_mdi.cpp)
  void makeMdiClient();
  void updateMdiMenu();
  void fitMdiClient();
  void showMdiChild();
  void hideMdiChild();
  std::vector<TForm*> mdiChildren() const;
  int32_t mdiChildCount() const;
  TForm* activeMdiChild();
  uint16_t sendToClient(win::UINT msg, win::WPARAM wParam);
  uint16_t tileMethod();
  uint16_t cascadeMethod();
  uint16_t arrangeIconsMethod();
  uint16_t nextMethod();
  uint16_t previousMethod();
  uint16_t mdiChildrenMethod();
  void setWindowMenu(int32_t id);
  void setTileMode(int32_t v);
  void RegisterMdiMethods(uint16_t cls);
  void setPosition(int32_t v) { position = uint8_t(v >= 0 && v <= 5 ? v : 0); }

  TPointerList* tabList_ = nullptr;
  int activating_ = 0;
  Weak<TIcon> icon_;
  Weak<TBorderIcons> borderIcons_;
};

}  // namespace tarn::gui
