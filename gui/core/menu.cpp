/*
 * Builds Windows menus from a run of BeginMenu, MenuItem and EndMenu calls, then finds the item
 * behind a command, key or draw request. addItem only queues an item; flush appends the queue to
 * the open level's popup, when a nested level starts or the level ends, and gives out the command
 * ids. So an item is unknown to Windows until then, and each beginMenu needs its endMenu. The item
 * that heads a level also gathers that level's widths, which measureItem and drawItem use. Items
 * belong to the menu and are freed with it.
 */
#include "gui/core/menu.h"

#include <algorithm>

#include "gui/core/picturedraw.h"
#include "gui/core/screenfonts.h"
#include "lib/nation/casetables.h"
#include "platform/win.h"
#include "vm/native.h"
#include "vm/symbol.h"

namespace tarn::gui {

using namespace win;

namespace {

constexpr UINT kOdsNoAccel = 0x0100;
constexpr COLORREF kBitmapTransparent = RGB(128, 128, 0);

const char* KeyName(int key) {
  static const char* const kF[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                   "F7", "F8", "F9", "F10", "F11", "F12"};
  if (key >= 0x70 && key <= 0x7B) return kF[key - 0x70];
  if (key == 0x2D) return "Ins";
  if (key == 0x2E) return "Del";
  if (key == 0x08) return "BkSp";
  return nullptr;
}

// The upper-cased character after the first single "&" ("&&" is a literal ampersand).
char AcceleratorOf(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); i++) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      // Steps over the second ampersand, so "Save && E&xit" answers 'X' and not a space.
      i++;
      continue;
    }
    return char(ToUpper(uint8_t(caption[i + 1])));
  }
  return 0;
}

int TextWidth(const std::string& text) {
  if (text.empty()) return 0;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  DrawText(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return r.right - r.left;
}

// A menu item's bitmap: a file path (it has ":", "." or "\"), else a resource of the program
// and then of the system; a number is a resource identifier.
HBITMAP LoadItemBitmap(const Item& value) {
  HINSTANCE program = GetModuleHandle(nullptr);
  HBITMAP b = nullptr;
  if (isString(value)) {
    // The text and number come from argument 11 and not from value, so value has to be that same
    // argument, as in itemMethod.
    std::string name(ParamText(11), ParamTextLength(11));
    if (name.find_first_of(":.\\") != std::string::npos) {
      std::vector<uint8_t> bytes;
      DecodedImage image;
      if (ReadWholeFile(name.c_str(), size_t(16) << 20, &bytes) &&
          DecodeBmp(bytes.data(), bytes.size(), &image, nullptr)) {
        b = BitmapFromImage(image);
      }
    } else if (!name.empty()) {
      b = LoadBitmap(program, reinterpret_cast<uintptr_t>(name.c_str()));
      if (!b) b = LoadBitmap(nullptr, reinterpret_cast<uintptr_t>(name.c_str()));
    }
  } else if (isNumeric(value)) {
    int id = ParamInt32(11);
    if (id > 0 && id < 0x10000) {
      b = LoadBitmap(program, uintptr_t(id));
      if (!b) b = LoadBitmap(nullptr, uintptr_t(id));
    }
  }
  if (b && PlainMenuItems()) {
    // The system draws the bitmap itself: its transparent colour becomes the menu's.
    HBITMAP recoloured = RecolorBitmap(b, kBitmapTransparent, GetSysColor(COLOR_MENU));
    if (recoloured) {
      DeleteObject(b);
      b = recoloured;
    }
  }
  return b;
}

}  // namespace

bool PlainMenuItems() {
  OSVERSIONINFO info;
  return GetVersionEx(&info) && info.dwMajorVersion >= 6;
}

// 0x1053 has the Ctrl flag and the key 0x53, so it gives "Ctrl+S". A key without a name leaves
// just the prefix.
std::string ShortcutText(int32_t shortcut) {
  if (!shortcut) return "";
  std::string text;
  if (shortcut & SHORTCUT_SHIFT) text += "Shift+";
  if (shortcut & SHORTCUT_CTRL) text += "Ctrl+";
  if (shortcut & SHORTCUT_ALT) text += "Alt+";
  int key = shortcut & 0xFF;
  // Key names go first because 0x70 to 0x7A are both F1 to F11 and the letters p to z: 0x70 gives
  // "F1", not "P".
  if (const char* name = KeyName(key)) {
    text += name;
  } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    text += char(key);
  } else if (key >= 'a' && key <= 'z') {
    text += char(key - 'a' + 'A');
  }
  if (text.size() > 255) text.resize(255);
  return text;
}

// ---- TMenuItem ----

void TMenuItem::Destroy() {
  action.clear();
  caption.clear();
  hint.clear();
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr;
  TOwnedObject::Destroy();
}

// ---- TMenu ----

TMenu::TMenu() { className = "TMenu"; }

TMainMenu::TMainMenu() {
  className = "TMainMenu";
  setKind(KIND_MAINMENU);
}

TPopupMenu::TPopupMenu() {
  className = "TPopupMenu";
  setKind(KIND_POPUPMENU);
  // Main menus number their commands from 1, so popup commands stay apart from them up to 0x7FFF
  // items.
  firstCommand_ = 0x8000;
}

HMENU TMenu::makeHandle() { return CreateMenu(); }
HMENU TPopupMenu::makeHandle() { return CreatePopupMenu(); }

void TMenu::Create(TOwnedObject* owner) {
  TOwnedObject::Create(owner);
  if (handle_) return;
  handle_ = makeHandle();
  all_ = new TPointerList();
  pending_ = new TPointerList();
  // Set here and not in the constructor, because TPopupMenu changes firstCommand_ only after
  // TMenu's constructor has run.
  nextCommand_ = firstCommand_;
}

void TMenu::Destroy() {
  delete all_;
  delete pending_;
  all_ = pending_ = nullptr;
  current_ = currentSubmenu_ = root_ = nullptr;
  // While attached, the window owns the handle and destroys it with itself.
  if (handle_ && !window && !form) DestroyMenu(handle_);
  handle_ = nullptr;
  TOwnedObject::Destroy();  // frees the items
}

// Identifiers are positions in all_ counted from 1: id 3 is itemAt(2). Heads that beginMenu
// creates itself are not in all_ and have no identifier.
TMenuItem* TMenu::itemById(int32_t id) const {
  if (!all_ || id < 1 || id > all_->count()) return nullptr;
  return itemAt(id - 1);
}

TMenuItem* TMenu::itemByCommand(int command) const {
  for (int32_t i = 0; i < itemCount(); i++) {
    TMenuItem* item = itemAt(i);
    if (!item->isSeparator() && !item->headsSubmenu() && item->commandId == command) return item;
  }
  return nullptr;
}

int32_t TMenu::addItem(const std::string& caption, const std::string& hint, const Item& action,
                       bool enabled, bool checked, bool shift, bool ctrl, bool alt, int key,
                       HBITMAP bitmap) {
  if (!all_) Create(nullptr);
  auto* item = new TMenuItem();
  item->Create(this);
  item->caption = caption;
  item->hint = hint;
  item->action.set(action);
  item->enabled = enabled;
  item->checked = checked;
  item->accelerator = AcceleratorOf(caption);
  if (key) {
    item->shortcut = (key & 0xFF) | (shift ? SHORTCUT_SHIFT : 0) | (ctrl ? SHORTCUT_CTRL : 0) |
                     (alt ? SHORTCUT_ALT : 0);
  }
  if (isMain() && level_ == 1 && !shift && !ctrl && !alt && item->accelerator) {
    // On the bar, Alt and the accelerator become the shortcut: "&File" gives 0x146, replacing a
    // key passed without modifiers. The cast keeps letters above 0x7F from sign-extending into the
    // flag bits.
    item->shortcut = SHORTCUT_ALT | uint8_t(item->accelerator);
  }
  item->bitmap = bitmap;
  if (bitmap) {
    BITMAP bm;
    GetObject(bitmap, sizeof bm, &bm);
    item->bitmapWidth = std::min<int>(bm.bmWidth, GetSystemMetrics(SM_CXMENUCHECK));
    item->bitmapHeight = std::min<int>(bm.bmHeight, GetSystemMetrics(SM_CYMENUCHECK));
  }
  // all_ keeps the item for lookups, pending_ holds it until flush appends it, and current_ marks
  // it as the head if BeginMenu comes next.
  all_->add(item);
  pending_->add(item);
  current_ = item;
  return all_->count();
}

// Appends the queued items, in call order, to the popup that head opens. It can run several times
// for one level, as each nested menu flushes what came before it, so the widths and flags in head
// only grow.
void TMenu::flush(TMenuItem* head) {
  if (!head || !head->popup) return;
  HMENU into = head->popup;
  bool plain = onBar(head) || PlainMenuItems();
  for (int32_t i = 0; i < pending_->count(); i++) {
    auto* item = static_cast<TMenuItem*>(pending_->at(i));
    item->submenu = head;
    item->container = into;
    if (item->isSeparator()) {
      AppendMenu(into, MF_SEPARATOR, 0, nullptr);
      head->hasSeparators = true;
      continue;
    }
    std::string shortcut = ShortcutText(item->shortcut);
    head->widestCaption = std::max(head->widestCaption, TextWidth(item->caption));
    head->widestShortcut = std::max(head->widestShortcut, TextWidth(shortcut));
    if (item->bitmap) head->hasBitmaps = true;
    UINT flags = (plain ? UINT(MF_STRING) : UINT(MF_OWNERDRAW)) | (item->enabled ? 0u : UINT(MF_DISABLED | MF_GRAYED)) |
                 (item->checked ? UINT(MF_CHECKED) : 0u);
    item->commandId = nextCommand_++;
    if (plain) {
      // The tab puts the shortcut in the menu's right-hand column; the bar has no such column, so
      // its entries go without.
      std::string text = shortcut.empty() || onBar(head) ? item->caption : item->caption + "\t" + shortcut;
      AppendMenu(into, flags, item->commandId, text.c_str());
    } else {
      AppendMenu(into, flags, item->commandId, reinterpret_cast<const char*>(uintptr_t(item->commandId)));
    }
    // The same bitmap serves both states, so a system-drawn item that is checked shows it in place
    // of the check mark. Windows does not free it; the item does in Destroy.
    if (item->bitmap) SetMenuItemBitmaps(into, item->commandId, MF_BYCOMMAND, item->bitmap, item->bitmap);
  }
  pending_->clear();
}

// Opens a level under the item added last, or under a new head if there is none. For BeginMenu,
// MenuItem "&File", BeginMenu, MenuItem "E&xit", EndMenu, EndMenu on a main menu: the first call
// makes root_ stand for the bar, the second turns File into a head with its own popup, and the
// first EndMenu appends Exit there with command id 1.
void TMenu::beginMenu() {
  if (!all_) Create(nullptr);
  level_++;
  TMenuItem* head = current_;
  if (!head) {
    head = new TMenuItem();
    head->Create(this);
    if (!root_) root_ = head;
  }
  // The head leaves the queue first, or flush would append it as a command as well as a popup.
  // Flushing before the AppendMenu below keeps the entries in call order.
  pending_->remove(head);
  if (currentSubmenu_) flush(currentSubmenu_);
  head->submenu = currentSubmenu_;
  if (currentSubmenu_) {
    head->popup = CreatePopupMenu();
    head->container = currentSubmenu_->popup;
    AppendMenu(head->container, MF_POPUP | MF_STRING, HandleValue(head->popup), head->caption.c_str());
    if (!head->enabled) {
      // Disabling goes by position because a head has no command id; position needs container and
      // popup, which are set above.
      EnableMenuItem(head->container, UINT(position(head)), MF_BYPOSITION | MF_GRAYED);
    }
  } else {
    // The outermost level fills the menu's own handle, so its items land on the bar or in the
    // popup menu itself.
    head->popup = handle_;
  }
  currentSubmenu_ = head;
  current_ = nullptr;
}

void TMenu::endMenu() {
  if (!currentSubmenu_) return;
  flush(currentSubmenu_);
  level_--;
  TMenuItem* head = currentSubmenu_;
  for (int i = 0; i < GetMenuItemCount(head->popup); i++) {
    if (GetMenuItemID(head->popup, i) == UINT(-1)) head->hasSubmenus = true;
  }
  currentSubmenu_ = head->submenu;
  // Otherwise the next BeginMenu would nest under the last item of the closed level.
  current_ = nullptr;
}

// Searched anew each time, by popup for a head and by command id otherwise. An item still queued
// has no container and gives -1.
int TMenu::position(const TMenuItem* item) const {
  if (!item->container) return -1;
  int n = GetMenuItemCount(item->container);
  for (int i = 0; i < n; i++) {
    if (item->headsSubmenu() ? GetSubMenu(item->container, i) == item->popup
                             : GetMenuItemID(item->container, i) == item->commandId) {
      return i;
    }
  }
  return -1;
}

void TMenu::applyState(TMenuItem* item) {
  int pos = position(item);
  if (pos < 0) return;
  MENUITEMINFO info;
  info.fMask = MIIM_STATE;
  info.fState = (item->enabled ? 0u : UINT(MFS_DISABLED)) | (item->checked ? UINT(MFS_CHECKED) : 0u);
  SetMenuItemInfo(item->container, UINT(pos), TRUE, &info);
}

bool TMenu::ownsPopup(HMENU popup) const {
  // Items without a submenu hold a null popup, so a null argument would match them.
  if (!popup) return false;
  if (popup == handle_) return true;
  for (int32_t i = 0; i < itemCount(); i++) {
    if (itemAt(i)->popup == popup) return true;
  }
  return root_ && root_->popup == popup;
}

bool TMenu::runCommand(int command) {
  TMenuItem* item = itemByCommand(command);
  if (!item) return false;
  // A disabled item, or one without an action, still counts as handled. Nothing after run touches
  // the menu or the item, as the action may destroy both.
  if (item->enabled && item->action.assigned()) EventCall(item->action, this).run();
  return true;
}

bool TMenu::runShortcut(int key, bool shift, bool ctrl, bool alt) {
  // The whole code has to match: Ctrl+Shift+S is 0x11053 and does not run an item for Ctrl+S,
  // 0x1053. The first match in order of creation wins, and a disabled one still uses up the key.
  int32_t code = (key & 0xFF) | (shift ? SHORTCUT_SHIFT : 0) | (ctrl ? SHORTCUT_CTRL : 0) |
                 (alt ? SHORTCUT_ALT : 0);
  for (int32_t i = 0; i < itemCount(); i++) {
    TMenuItem* item = itemAt(i);
    if (item->shortcut != code) continue;
    if (!item->enabled) return true;
    if (item->headsSubmenu()) {
      // A bar entry opens its menu, as Alt and the letter do.
      if (window) PostMessage(window, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(ToLower(uint8_t(item->accelerator))));
    } else if (item->action.assigned()) {
      EventCall(item->action, this).run();
    }
    return true;
  }
  return false;
}

// Windows cannot find accelerators in owner-drawn items, which have no text, so this looks for the
// letter. It goes through the popup by position and matches each entry to its item, by popup
// handle or command id. An enabled match at position 2 gives 0x20002: MNC_EXECUTE in the high
// word, the position in the low one.
LRESULT TMenu::menuChar(char c, HMENU popup) const {
  if (!ownsPopup(popup)) return 0;
  char up = char(ToUpper(uint8_t(c)));
  int n = GetMenuItemCount(popup);
  for (int pos = 0; pos < n; pos++) {
    UINT id = GetMenuItemID(popup, pos);
    HMENU sub = id == UINT(-1) ? GetSubMenu(popup, pos) : nullptr;
    for (int32_t i = 0; i < itemCount(); i++) {
      TMenuItem* item = itemAt(i);
      if (item->container != popup || item->isSeparator()) continue;
      bool here = sub ? item->popup == sub : (!item->headsSubmenu() && item->commandId == id);
      if (here && item->enabled && item->accelerator == up) {
        return LRESULT(MAKELPARAM(pos, int(MNC_EXECUTE)));
      }
    }
  }
  return 0;
}

bool TMenu::measureItem(MEASUREITEMSTRUCT* mis) const {
  if (!mis || mis->CtlType != ODT_MENU) return false;
  TMenuItem* item = itemByCommand(int(mis->itemID));
  if (!item || !item->submenu) return false;
  const TMenuItem* level = item->submenu;
  int checkWidth = 0;
  CheckBitmap(&checkWidth);
  // The width comes from the whole level, so its items agree. With a check width of 15, captions
  // up to 80, shortcuts up to 40, no bitmaps, no separators and no submenus, a main menu's item
  // gets 15 + 80 + 4 + 40 + 19 + 15 + 6 = 179.
  int width = checkWidth + level->widestCaption + 4;
  if (level->widestShortcut) width += level->widestShortcut;
  if (level->hasBitmaps) width += 7;
  if (!level->hasSeparators) width += 19;
  if (isMain() && !level->hasSubmenus) width += checkWidth + 6;
  LOGFONT lf{};
  GetObject(MenuFont(), sizeof lf, &lf);
  // lfHeight is negative when it gives the character height. From -12 come h = 12 and an item
  // height of 12 + 6 = 18.
  int h = std::abs(int(lf.lfHeight));
  mis->itemWidth = UINT(width);
  mis->itemHeight = UINT(h + (h + 1) / 2);
  return true;
}

bool TMenu::drawItem(const DRAWITEMSTRUCT* dis) const {
  if (!dis || dis->CtlType != ODT_MENU) return false;
  if (!(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return false;
  TMenuItem* item = itemByCommand(int(dis->itemID));
  if (!item || !item->submenu) return false;
  const TMenuItem* level = item->submenu;
  HDC dc = dis->hDC;
  bool selected = dis->itemState & ODS_SELECTED, grayed = dis->itemState & ODS_GRAYED;
  COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  COLORREF oldText = SetTextColor(dc, text), oldBack = SetBkColor(dc, back);
  int oldMode = GetBkMode(dc);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  RECT r = dis->rcItem;
  ExtTextOut(dc, r.left, r.top, ETO_OPAQUE, &r, "", 0, nullptr);
  if (level->hasBitmaps) r.left += 7;
  int checkWidth = 0, checkHeight = 0;
  HBITMAP check = CheckBitmap(&checkWidth, &checkHeight);
  int32_t background = int32_t(back);
  if (item->checked && check) {
    // The check mark is monochrome: its white shows the item's background.
    DrawDisabled(dc, check, nullptr, r.left + 2, r.top + 2, checkWidth, checkHeight, background,
                 int32_t(0xFFFFFF), grayed);
  }
  if (item->bitmap) {
    DrawDisabled(dc, item->bitmap, nullptr, 0, r.top, item->bitmapWidth, item->bitmapHeight,
                 background, int32_t(kBitmapTransparent), grayed);
  }
  UINT flags = DT_EXPANDTABS | DT_SINGLELINE | ((dis->itemState & kOdsNoAccel) ? UINT(DT_HIDEPREFIX) : 0u);
  std::string shortcut = ShortcutText(item->shortcut);
  // Draws caption and shortcut moved by dx and dy. The shortcut's start depends on the level's
  // widest caption, not this item's, so shortcuts line up in a column.
  auto drawTexts = [&](int dx, int dy) {
    RECT t{r.left + checkWidth + 4 + dx, r.top + 1 + dy, r.right + dx, r.bottom + dy};
    DrawText(dc, item->caption.c_str(), int(item->caption.size()), &t, flags);
    if (!shortcut.empty()) {
      RECT s{r.left + level->widestCaption + 14 + dx, r.top + 1 + dy, r.right + dx, r.bottom + dy};
      DrawText(dc, shortcut.c_str(), int(shortcut.size()), &s, flags);
    }
  };
  // Without this the second pass of drawTexts below would paint its background over the first.
  SetBkMode(dc, TRANSPARENT);
  if (grayed && selected) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    drawTexts(0, 0);
  } else if (grayed) {
    // An embossed look: the light copy goes down first, one pixel right and down, and the dark one
    // over it.
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    drawTexts(1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    drawTexts(0, 0);
  } else {
    drawTexts(0, 0);
  }
  SelectObject(dc, oldFont);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  SetBkMode(dc, oldMode);
  return true;
}

// ---- xBase methods ----

uint16_t TMenu::beginMethod() {
  beginMenu();
  return 0;
}

uint16_t TMenu::endMethod() {
  endMenu();
  return 0;
}

uint16_t TMenu::separatorMethod() {
  // The empty caption is what marks a separator, so MenuItem without a caption makes one too. It
  // takes an identifier like other items.
  ReturnInt32(addItem("", "", nilItem(), true, false, false, false, false, 0, nullptr));
  return 0;
}

// MenuItem(cCaption, cHint, bAction, lEnabled, lChecked, lReserved, lShift, lCtrl, lAlt,
//          xKey, xBitmap) -> the item's identifier
uint16_t TMenu::itemMethod() {
  auto text = [](int n) {
    return n <= ParamCount() && isString(*ParamItem(n)) ? std::string(ParamText(n), ParamTextLength(n))
                                                        : std::string();
  };
  auto logical = [](int n, bool dflt) {
    return n <= ParamCount() && isLogical(*ParamItem(n)) ? ParamItem(n)->v.i != 0 : dflt;
  };
  Item action = ParamCount() >= 3 && isBlock(*ParamItem(3)) ? *ParamItem(3) : nilItem();
  int key = 0;
  if (ParamCount() >= 10) {
    const Item& k = *ParamItem(10);
    if (isString(k) && ParamTextLength(10) > 0) {
      // Letters equal their virtual-key codes only in upper case: "s" becomes 0x53. A number is
      // taken as the key code itself, so 116 is F5.
      key = ToUpper(uint8_t(ParamText(10)[0]));
    } else if (isNumeric(k)) {
      key = ParamInt32(10) & 0xFF;
    }
  }
  HBITMAP bitmap = ParamCount() >= 11 ? LoadItemBitmap(*ParamItem(11)) : nullptr;
  int32_t id = addItem(text(1), text(2), action, logical(4, true), logical(5, false),
                       logical(7, false), logical(8, false), logical(9, false), key, bitmap);
  ReturnInt32(id);
  return 0;
}

uint16_t TMenu::getCaption() {
  if (TMenuItem* item = itemById(ParamInt32(1))) {
    ReturnText(item->caption.data(), uint32_t(item->caption.size()));
  }
  return 0;
}

uint16_t TMenu::setCaption() {
  TMenuItem* item = itemById(ParamInt32(1));
  if (item && ParamCount() >= 2 && isString(*ParamItem(2))) {
    item->caption.assign(ParamText(2), ParamTextLength(2));
    item->accelerator = AcceleratorOf(item->caption);
  }
  return 0;
}

uint16_t TMenu::getChecked() {
  if (TMenuItem* item = itemById(ParamInt32(1))) ReturnLogical(item->checked);
  return 0;
}

uint16_t TMenu::setChecked() {
  TMenuItem* item = itemById(ParamInt32(1));
  if (item && ParamCount() >= 2 && isLogical(*ParamItem(2))) {
    item->checked = ParamItem(2)->v.i != 0;
    applyState(item);
  }
  return 0;
}

uint16_t TMenu::getEnabled() {
  if (TMenuItem* item = itemById(ParamInt32(1))) ReturnLogical(item->enabled);
  return 0;
}

uint16_t TMenu::setEnabled() {
  TMenuItem* item = itemById(ParamInt32(1));
  if (item && ParamCount() >= 2 && isLogical(*ParamItem(2))) {
    item->enabled = ParamItem(2)->v.i != 0;
    applyState(item);
  }
  return 0;
}

void TMenu::RegisterMethods(uint16_t cls) {
  TOwnedObject::RegisterMethods(cls);
  Method<&TMenu::beginMethod>(cls, "BeginMenu");
  Method<&TMenu::itemMethod>(cls, "MenuItem");
  Method<&TMenu::separatorMethod>(cls, "Separator");
  Method<&TMenu::endMethod>(cls, "EndMenu");
  NumberProperty<&TMenu::handleNumber>(cls, "Handle");
  Method<&TMenu::getCaption>(cls, "GetCaption");
  Method<&TMenu::setCaption>(cls, "SetCaption");
  Method<&TMenu::getChecked>(cls, "GetChecked");
  Method<&TMenu::setChecked>(cls, "SetChecked");
  Method<&TMenu::getEnabled>(cls, "GetEnabled");
  Method<&TMenu::setEnabled>(cls, "SetEnabled");
}

// ---- TPopupMenu ----

HWND (*TPopupMenu::formWindowOf)(TOwnedObject* owner, TPopupMenu* menu) = nullptr;

void TPopupMenu::popup(int x, int y) {
  HWND window = formWindowOf ? formWindowOf(owner(), this) : nullptr;
  if (!window) return;
  POINT pt{x, y};
  // TrackPopupMenu expects screen coordinates. It returns once the menu closes, and the choice
  // reaches the window as WM_COMMAND.
  ClientToScreen(window, &pt);
  TrackPopupMenu(handle(), TPM_RIGHTBUTTON, pt.x, pt.y, 0, window, nullptr);
}

uint16_t TPopupMenu::popupMethod() {
  popup(ParamInt32(1), ParamInt32(2));
  return 0;
}

void TPopupMenu::RegisterMethods(uint16_t cls) {
  TMenu::RegisterMethods(cls);
  Method<&TPopupMenu::popupMethod>(cls, "Popup");
}

}  // namespace tarn::gui

namespace tarn::gui {
namespace {
uint16_t TMenuFunction() { return ClassFunction<TMenu>(); }
uint16_t TMainMenuFunction() { return ClassFunction<TMainMenu>(); }
uint16_t TPopupMenuFunction() { return ClassFunction<TPopupMenu>(); }
}  // namespace

TARN_MODULE(gui_menus) = {
    {},
    TARN_NATIVE("TMENU", TMenuFunction),
    TARN_NATIVE("TMAINMENU", TMainMenuFunction),
    TARN_NATIVE("TPOPUPMENU", TPopupMenuFunction),
};

}  // namespace tarn::gui
