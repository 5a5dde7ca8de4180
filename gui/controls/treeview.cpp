/*
 * Drives the system tree control and keeps in items_ the handles of inserted items, so that a
 * handle from a program is checked before it reaches the control. Methods pass handles through
 * itemParam and talk to the window with send; building, searching and saving go through
 * WindowItems to the shared tree code. RecreateWnd carries the items into a new window, where they
 * get new handles. Notifications and mouse input come back through CNNotify and WMButtonDown,
 * which run hooks and events and test whether the control still exists before using it again.
 */
#include "gui/controls/treeview.h"

#include <cstring>

#include "gui/controls/imagelist.h"
#include "gui/core/form.h"
#include "image/module.h"
#include "lib/datenum/characters.h"
#include "platform/controls/controls.h"
#include "platform/win.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

namespace {

HTREEITEM itemOf(TreeHandle h) { return HandleFrom<HTREEITEM>(h); }
TreeHandle handleOf(HTREEITEM i) { return TreeHandle(HandleValue(i)); }
// The two markers are not items, so they are matched before the conversion; other values name the
// sibling to insert after.
HTREEITEM insertAfter(TreeHandle after) {
  if (after == kTreeFirst) return TVI_FIRST;
  if (after == kTreeLast) return TVI_LAST;
  return itemOf(after);
}

}  // namespace

// The protocol's view of the control: its messages, keeping the set of known handles.
class TTreeView::WindowItems : public TreeItems {
 public:
  // Bound to the control and not to a window, so one adapter can save from the old window and
  // restore into the new one.
  explicit WindowItems(TTreeView& tree) : t_(tree) {}

  TreeHandle insert(TreeHandle parent, TreeHandle after, std::string_view text,
                    int image) override {
    // A parent outside the known set gives 0 before anything is sent.
    if (parent && !t_.known(parent)) return 0;
    // The control takes a writable, zero-terminated string, which a string_view does not promise.
    std::string copy(text);
    TVINSERTSTRUCT is{};
    is.hParent = parent ? itemOf(parent) : TVI_ROOT;
    is.hInsertAfter = insertAfter(after);
    is.item.mask = TVIF_TEXT;
    is.item.pszText = copy.data();
    // One index serves both pictures, so selecting the item does not change its image. With -1
    // both stay out of the mask.
    if (image >= 0) {
      is.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      is.item.iImage = is.item.iSelectedImage = image;
    }
    auto item = TreeHandle(t_.send(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
    // Recording the handle here is what lets it pass the later checks on arguments.
    if (item) t_.items_.insert(item);
    t_.Refresh();
    return item;
  }
  TreeHandle parent(TreeHandle item) override { return t_.next(item, TVGN_PARENT); }
  TreeHandle firstChild(TreeHandle item) override {
    // Item 0 stands above the roots, so its first child is the first root.
    return item ? t_.next(item, TVGN_CHILD) : t_.next(0, TVGN_ROOT);
  }
  TreeHandle nextSibling(TreeHandle item) override { return t_.next(item, TVGN_NEXT); }
  std::string text(TreeHandle item) override {
    char buffer[256] = {};
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = itemOf(item);
    it.pszText = buffer;
    it.cchTextMax = 255;
    // The control may point pszText at a text of its own instead of filling the buffer, so the
    // pointer is read again after the call. cchTextMax bounds what the buffer receives.
    if (!t_.send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return {};
    return std::string(it.pszText ? it.pszText : buffer);
  }
  Look look(TreeHandle item) override {
    Look l;
    TVITEM it{};
    it.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    it.hItem = itemOf(item);
    it.stateMask = TVIS_BOLD | TVIS_EXPANDED | TVIS_STATEIMAGEMASK;
    if (!t_.send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return l;
    l.image = it.iImage;
    l.selectedImage = it.iSelectedImage;
    l.bold = (it.state & TVIS_BOLD) != 0;
    // The state image index sits in bits 12 to 15: a state of 0x2000 gives 2.
    l.check = int((it.state & TVIS_STATEIMAGEMASK) >> 12);
    l.expanded = (it.state & TVIS_EXPANDED) != 0;
    return l;
  }
  void setLook(TreeHandle item, const Look& l) override {
    TVITEM it{};
    it.mask = TVIF_HANDLE | TVIF_STATE;
    it.hItem = itemOf(item);
    // The mask confines the change to bold and the state image; other state bits stay as they are.
    it.stateMask = TVIS_BOLD | TVIS_STATEIMAGEMASK;
    it.state = (l.bold ? UINT(TVIS_BOLD) : 0u) | INDEXTOSTATEIMAGEMASK(UINT(l.check));
    if (l.image >= 0) {
      it.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      it.iImage = l.image;
      it.iSelectedImage = l.selectedImage;
    }
    t_.send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
    // Expanding is a message of its own and needs the children in place, which is why RestoreTree
    // sets the looks after all the inserts.
    if (l.expanded) t_.send(TVM_EXPAND, TVE_EXPAND, LPARAM(HandleValue(itemOf(item))));
  }

 private:
  TTreeView& t_;
};

TTreeView::TTreeView() {
  className = "TTreeView";
  width = 120;
  height = 96;
  tabStop = true;
  faceMode = true;
  color = -6;
}

void TTreeView::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  if (tabStop && form) form->TabStopChanged(this);
  images_ = new TImageList();
  images_->Create(this);
  // The lambda captures nothing and gets the tree back through its argument, for which
  // changeContext is set.
  images_->changeHook = [](void* self) { static_cast<TTreeView*>(self)->imagesChanged(); };
  images_->changeContext = this;
}

void TTreeView::Destroy() {
  for (Event* e : {&onChange, &onChangeState, &onEnterEditor, &onExitEditor}) e->clear();
  items_.clear();
  images_ = nullptr;  // owned: freed with the other owned objects
  TWinControl::Destroy();
}

LRESULT TTreeView::send(UINT msg, WPARAM w, LPARAM l) {
  // A missing window is asked for first. If there is still none the result is 0, which callers
  // read as no item or as failure.
  if (!HandleNeeded() || !hwnd) return 0;
  return SendMessage(hwnd, msg, w, l);
}

TreeHandle TTreeView::next(TreeHandle item, WPARAM how) {
  return TreeHandle(send(TVM_GETNEXTITEM, how, LPARAM(item)));
}

void TTreeView::CreateParams(CreateParamsData* p) {
  InitCommonControls();
  TWinControl::CreateParams(p);
  p->systemClassName = "SysTreeView32";
  if (autoExpand) p->style |= TVS_SINGLEEXPAND;
  if (borderStyle == 1) {
    if (faceMode) p->exStyle |= WS_EX_CLIENTEDGE;
    else p->style |= WS_BORDER;
  }
  // This bit and TVS_EDITLABELS mean the opposite of their fields, hence the negations:
  // hideSelection clears one and readOnly the other.
  if (!hideSelection) p->style |= TVS_SHOWSELALWAYS;
  if (hotTrack) p->style |= TVS_TRACKSELECT;
  if (!readOnly) p->style |= TVS_EDITLABELS;
  if (rowSelect) p->style |= TVS_FULLROWSELECT;
  if (showButtons) p->style |= TVS_HASBUTTONS;
  if (showLines) p->style |= TVS_HASLINES;
  if (showRoot) p->style |= TVS_LINESATROOT;
}

bool TTreeView::CreateWnd() {
  if (!TWinControl::CreateWnd()) return false;
  // A new window starts without images, so a list that has some is attached again.
  if (images_ && images_->count() > 0)
    SendMessage(hwnd, TVM_SETIMAGELIST, TVSIL_NORMAL, LPARAM(HandleValue(images_->handle())));
  // The style is added after creation and before the items, as the control needs in order to set
  // up its check-box images; RecreateWnd restores the items only after this returns.
  if (checkBoxes) setStyle(TVS_CHECKBOXES, true);
  return true;
}

// The items, with their images, bold, check and expanded states, come back in the new window.
void TTreeView::RecreateWnd() {
  if (!hwnd) return;
  WindowItems tree(*this);
  // Has to run while the old window can still answer.
  std::vector<SavedTreeItem> saved = SaveTree(tree);
  // The old handles die with the old window. The set is emptied, and RestoreTree fills it with new
  // ones through insert; a handle that a program kept from before must not be used again.
  items_.clear();
  TWinControl::RecreateWnd();
  // An open level refers to old handles, so building starts over at the root.
  building_ = TreeBuilding{};
  if (hwnd) RestoreTree(tree, saved);
}

void TTreeView::setStyle(DWORD bit, bool on) {
  // Without a window the field set by the caller is enough, since creation derives the style from
  // it.
  if (!hwnd) return;
  LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
  SetWindowLongPtr(hwnd, GWL_STYLE, on ? (style | LONG_PTR(bit)) : (style & ~LONG_PTR(bit)));
}

void TTreeView::imagesChanged() {
  if (!hwnd) return;
  // An emptied list is detached by sending 0.
  LPARAM list = images_->count() > 0 ? LPARAM(HandleValue(images_->handle())) : 0;
  SendMessage(hwnd, TVM_SETIMAGELIST, TVSIL_NORMAL, list);
}

// Forgets an item and every item under it (deleted with it).
void TTreeView::forget(TreeHandle item) {
  // A list of pending items stands in for recursion. Children are collected before their parent's
  // handle is erased, and the order among them does not matter.
  std::vector<TreeHandle> pending{item};
  while (!pending.empty()) {
    TreeHandle h = pending.back();
    pending.pop_back();
    for (TreeHandle c = next(h, TVGN_CHILD); c; c = next(c, TVGN_NEXT)) pending.push_back(c);
    items_.erase(h);
  }
}

int TTreeView::checkState(TreeHandle item) {
  // With check boxes, 1 is an empty box and 2 a ticked one.
  WindowItems tree(*this);
  return tree.look(item).check;
}

// Turns argument n into a handle the tree knows. On false, status holds the value of the raised
// error, and the caller has to return it at once. A missing or non-numeric argument is looked up
// as handle 0.
bool TTreeView::itemParam(int n, TreeHandle* out, uint16_t* status) {
  *status = 0;
  const Item* p = ParamItem(n);
  TreeHandle h = p && isNumeric(*p) ? TreeHandle(uintptr_t(numberOf(*p))) : 0;
  if (!HandleNeeded() || !known(h)) {
    *status = RaiseGuiError(GUI_ERROR_ARGUMENT);
    return false;
  }
  *out = h;
  return true;
}

// --- building --------------------------------------------------------------------------------

uint16_t TTreeView::beginTree() {
  BeginTree(building_);
  return 0;
}

// TreeItem ([nParent,] cText, nImage): a NIL or missing first argument means no parent given.
uint16_t TTreeView::treeItem() {
  if (!HandleNeeded()) return 0;
  const Item* first = ParamItem(1);
  bool hasParent = first && isNumeric(*first);
  // TreeItem("A", 2) takes its text from argument 1 and TreeItem(NIL, "A", 2) from argument 2. NIL
  // counts as a skipped parent only when another argument follows.
  bool skipFirst = hasParent || (first && isNil(*first) && ParamCount() >= 2);
  TreeHandle parent = 0;
  if (hasParent) {
    uint16_t status = 0;
    if (!itemParam(1, &parent, &status)) return status;
  }
  int at = skipFirst ? 2 : 1;
  const Item* text = ParamItem(at);
  const Item* image = ParamItem(at + 1);
  // An argument that is not a string gives an empty caption, and the item is still inserted.
  std::string caption(text && isString(*text) ? CharacterBytes(*text) : std::string_view());
  int n = image && isNumeric(*image) ? int(numberOf(*image)) : 0;
  WindowItems tree(*this);
  ReturnHandle(TreeItem(building_, tree, hasParent, parent, caption, n));
  return 0;
}

uint16_t TTreeView::endTree() {
  WindowItems tree(*this);
  EndTree(building_, tree);
  return 0;
}

uint16_t TTreeView::insertItem() {
  TreeHandle parent = 0;
  const Item* p = ParamItem(1);
  // Here 0 or a non-number means the root level, so only a non-zero handle is checked.
  if (p && isNumeric(*p) && numberOf(*p) != 0) {
    uint16_t status = 0;
    if (!itemParam(1, &parent, &status)) return status;
  }
  std::string text(ParamTextLength(2) ? std::string(ParamText(2), ParamTextLength(2)) : "");
  const Item* image = ParamItem(3);
  const Item* position = ParamItem(4);
  WindowItems tree(*this);
  // A missing image counts as 0, no picture, and a missing position as 0, last among its siblings.
  ReturnHandle(InsertTreeItem(tree, parent, text, image && isNumeric(*image) ? int(numberOf(*image)) : 0,
                              position && isNumeric(*position) ? int(numberOf(*position)) : 0));
  return 0;
}

// --- items -----------------------------------------------------------------------------------

uint16_t TTreeView::deleteItem() {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  // Must come before the delete message, because forget reads the children from the control.
  forget(h);
  ReturnLogical(send(TVM_DELETEITEM, 0, LPARAM(h)) != 0);
  return 0;
}

uint16_t TTreeView::deleteAllItems() {
  // All items go at once, so the set is emptied without a walk.
  items_.clear();
  ReturnLogical(send(TVM_DELETEITEM, 0, LPARAM(HandleValue(TVI_ROOT))) != 0);
  return 0;
}

uint16_t TTreeView::expandItem(WPARAM how) {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  ReturnLogical(send(TVM_EXPAND, how, LPARAM(h)) != 0);
  return 0;
}
uint16_t TTreeView::expand() { return expandItem(TVE_EXPAND); }
uint16_t TTreeView::collapse() { return expandItem(TVE_COLLAPSE); }
uint16_t TTreeView::toggle() { return expandItem(TVE_TOGGLE); }

uint16_t TTreeView::selectItem() {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  // If the selection changes, the control sends TVN_SELCHANGED during this call, so OnChange can
  // run before the method returns.
  ReturnLogical(send(TVM_SELECTITEM, TVGN_CARET, LPARAM(h)) != 0);
  return 0;
}

uint16_t TTreeView::showEditor() {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  // The control first sends TVN_BEGINLABELEDIT, so OnEnterEditor may still refuse the edit.
  send(TVM_EDITLABEL, 0, LPARAM(h));
  return 0;
}

uint16_t TTreeView::getRoot() {
  ReturnHandle(next(0, TVGN_ROOT));
  return 0;
}

uint16_t TTreeView::getSelection() {
  ReturnHandle(next(0, TVGN_CARET));
  return 0;
}

uint16_t TTreeView::relative(WPARAM how) {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  // A missing neighbour gives 0, which can end a program's walk through siblings or parents.
  ReturnHandle(next(h, how));
  return 0;
}
uint16_t TTreeView::getChild() { return relative(TVGN_CHILD); }
uint16_t TTreeView::getNextSibling() { return relative(TVGN_NEXT); }
uint16_t TTreeView::getPrevSibling() { return relative(TVGN_PREVIOUS); }
uint16_t TTreeView::getParent() { return relative(TVGN_PARENT); }

uint16_t TTreeView::getCount() {
  ReturnInt32(int32_t(send(TVM_GETCOUNT, 0, 0)));
  return 0;
}

uint16_t TTreeView::getItem() {
  std::string text(ParamText(1), ParamTextLength(1));
  WindowItems tree(*this);
  ReturnHandle(FindTreeItem(tree, text));
  return 0;
}

uint16_t TTreeView::getItemText() {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  WindowItems tree(*this);
  std::string text = tree.text(h);
  ReturnText(text.data(), uint32_t(text.size()));
  return 0;
}

// SetItem (nItem, cText, nImage): image nImage - 1; nImage <= 0 shows none (the index past
// the image list's last image).
uint16_t TTreeView::setItem() {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  std::string text(ParamText(2), ParamTextLength(2));
  int image = ParamInt32(3);
  TVITEM it{};
  it.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  it.hItem = itemOf(h);
  it.pszText = text.data();
  // With four images, 3 selects index 2 and 0 selects index 4, one past the end. Both pictures get
  // the same index, so selection does not change the image.
  it.iImage = it.iSelectedImage = image > 0 ? image - 1 : (images_ ? images_->count() : 0);
  ReturnLogical(send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)) != 0);
  return 0;
}

uint16_t TTreeView::getImageItem() {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  TVITEM it{};
  it.mask = TVIF_HANDLE | TVIF_IMAGE;
  it.hItem = itemOf(h);
  // Programs count images from 1: index 2 comes back as 3, and a failed query as 0.
  ReturnInt32(send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)) ? it.iImage + 1 : 0);
  return 0;
}

uint16_t TTreeView::setImageItem() {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  TVITEM it{};
  it.mask = TVIF_HANDLE | TVIF_IMAGE;
  it.hItem = itemOf(h);
  it.iImage = ParamInt32(2) - 1;
  ReturnLogical(send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)) != 0);
  return 0;
}

// GetBoldItem (nItem) and SetBoldItem (nItem, lBold) share one method: a second argument sets.
uint16_t TTreeView::boldItem() {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  WindowItems tree(*this);
  // Read before a change and corrected after it, so a call that sets returns the new value.
  TreeItems::Look l = tree.look(h);
  const Item* value = ParamItem(2);
  if (value && isLogical(*value)) {
    TVITEM it{};
    it.mask = TVIF_HANDLE | TVIF_STATE;
    it.hItem = itemOf(h);
    it.stateMask = TVIS_BOLD;
    it.state = value->v.i ? UINT(TVIS_BOLD) : 0u;
    send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
    l.bold = value->v.i != 0;
  }
  ReturnLogical(l.bold);
  return 0;
}

uint16_t TTreeView::checkItem() {
  TreeHandle h;
  uint16_t status;
  if (!itemParam(1, &h, &status)) return status;
  const Item* value = ParamItem(2);
  if (value && isLogical(*value)) {
    TVITEM it{};
    it.mask = TVIF_HANDLE | TVIF_STATE;
    it.hItem = itemOf(h);
    it.stateMask = TVIS_STATEIMAGEMASK;
    // State image 2 is the ticked box and 1 the empty one; 0 would take the box away.
    it.state = INDEXTOSTATEIMAGEMASK(value->v.i ? 2 : 1);
    send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  }
  // Read back from the control, so the result shows what it really holds: 2 gives 2 - 1 = 1 and
  // true, while 1 and 0 give false.
  ReturnLogical(checkState(h) - 1 == 1);
  return 0;
}

uint16_t TTreeView::hitTest(UINT flags) {
  // This stays the answer when there is no window; unlike send, the test does not ask for one.
  ReturnLogical(false);
  if (!hwnd) return 0;
  TVHITTESTINFO hit{};
  hit.pt = POINT{ParamInt32(1), ParamInt32(2)};
  SendMessage(hwnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  // One matching bit is enough when flags holds several, and a point that hits no item gives
  // false.
  ReturnLogical(hit.hItem && (hit.flags & flags));
  return 0;
}

uint16_t TTreeView::imageListGetter() {
  ReturnItem(images_ ? images_->selfOrNil() : nilItem());
  return 0;
}

// --- notifications and input ------------------------------------------------------------------

LRESULT TTreeView::CNNotify(WPARAM wParam, LPARAM lParam) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  uint64_t serial = this->serial();
  switch (header->code) {
    case TVN_SELCHANGED:
      // Set while WMButtonDown handles the right button, when a change of selection must not reach
      // the hook or the event.
      if (changeSuspended_) return 0;
      changeHook.run(this);
      if (IsAlive(this, serial)) EventCall(onChange, this).run();
      return 0;
    case TVN_BEGINLABELEDIT: {
      // To the control FALSE permits the edit and TRUE refuses it, the reverse of allow below.
      // With no handler the edit goes ahead.
      if (!onEnterEditor.assigned()) return FALSE;
      auto* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
      TreeHandle item = handleOf(info->item.hItem);
      WindowItems tree(*this);
      RefArg allow(logicalItem(true));
      EventCall(onEnterEditor, this).number(int32_t(item)).text(tree.text(item)).ref(allow).run();
      // If the block destroyed the tree, the edit is refused and no field is touched.
      if (!IsAlive(this, serial)) return TRUE;
      return allow.logical() ? FALSE : TRUE;
    }
    case TVN_ENDLABELEDIT: {
      // without OnExitEditor the edited text is dropped and the old label kept
      if (!onExitEditor.assigned()) return FALSE;
      auto* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
      // A null text is how the control reports a cancelled edit; the event still runs, with an
      // empty text.
      bool cancelled = info->item.pszText == nullptr;
      TreeHandle item = handleOf(info->item.hItem);
      std::string edited = cancelled ? std::string() : std::string(info->item.pszText);
      // The return slot serves to make an item of the text, which the block then gets by reference
      // and may replace.
      ReturnText(edited.data(), uint32_t(edited.size()));
      RefArg text(*ReturnSlot());
      EventCall(onExitEditor, this).number(int32_t(item)).ref(text).run();
      if (!IsAlive(this, serial)) return FALSE;
      // This is the value the block left behind; anything but a string counts as a refusal.
      const Item* left = text.slot();
      // a cancelled edit keeps the old label, whatever the block did
      if (cancelled || !isString(*left)) return FALSE;
      editText_.assign(CharacterBytes(*left));
      TVITEM it{};
      it.mask = TVIF_TEXT | TVIF_HANDLE;
      it.hItem = itemOf(item);
      it.pszText = editText_.data();
      SendMessage(hwnd, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
      return TRUE;
    }
  }
  return TWinControl::CNNotify(wParam, lParam);
}

LRESULT TTreeView::WMChar(WPARAM wParam, LPARAM lParam) {
  // Enter and Escape end here and do not reach the base class.
  if (wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
  // Hook and event run before the base class handles the space. Either may destroy the tree, so
  // the serial is tested after both.
  if (wParam == VK_SPACE && checkBoxes) {
    uint64_t serial = this->serial();
    changeStateHook.run(this);
    if (!IsAlive(this, serial)) return 0;
    EventCall(onChangeState, this).run();
    if (!IsAlive(this, serial)) return 0;
  }
  return TWinControl::WMChar(wParam, lParam);
}

LRESULT TTreeView::WMButtonDown(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return TWinControl::WMButtonDown(msg, wParam, lParam);
  TVHITTESTINFO hit{};
  // Both halves are signed, because with the mouse captured the point can lie left of or above the
  // window: 0xFFFB is -5.
  hit.pt = POINT{int16_t(lParam & 0xFFFF), int16_t((lParam >> 16) & 0xFFFF)};
  SendMessage(hwnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  TreeHandle item = handleOf(hit.hItem);
  uint64_t serial = this->serial();
  if (msg == WM_LBUTTONDOWN && checkBoxes && item && (hit.flags & TVHT_ONITEMSTATEICON)) {
    // The control toggles the box during the base class's handling, so comparing before and after
    // reports only real changes. A handler may have deleted the item meanwhile, hence the test
    // with known.
    int before = checkState(item);
    LRESULT r = TWinControl::WMButtonDown(msg, wParam, lParam);
    if (IsAlive(this, serial) && known(item) && checkState(item) != before) {
      changeStateHook.run(this);
      if (IsAlive(this, serial)) EventCall(onChangeState, this).run();
    }
    return r;
  }
  if (msg == WM_RBUTTONDOWN && item) {
    // the pressed item shows selected while the right button's handling runs
    changeSuspended_ = true;
    // The caret item is not moved in this block; only its highlight is taken away and given back.
    TreeHandle selected = next(0, TVGN_CARET);
    auto mark = [&](TreeHandle h, bool on) {
      // Handlers run between the calls and may delete either item or the tree itself, so each call
      // tests again.
      if (!h || !IsAlive(this, serial) || !known(h)) return;
      TVITEM it{};
      it.mask = TVIF_HANDLE | TVIF_STATE;
      it.hItem = itemOf(h);
      it.stateMask = TVIS_SELECTED;
      it.state = on ? UINT(TVIS_SELECTED) : 0u;
      SendMessage(hwnd, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
    };
    mark(selected, false);
    mark(item, true);
    LRESULT r = TWinControl::WMButtonDown(msg, wParam, lParam);
    // Once the tree is destroyed its fields must not be written, changeSuspended_ included.
    if (!IsAlive(this, serial)) return r;
    // The old selection comes last: when both are the same item, it has to end up highlighted.
    mark(item, false);
    mark(selected, true);
    changeSuspended_ = false;
    return r;
  }
  return TWinControl::WMButtonDown(msg, wParam, lParam);
}

LRESULT TTreeView::WMSize(WPARAM wParam, LPARAM lParam) {
  uint64_t serial = this->serial();
  LRESULT r = TWinControl::WMSize(wParam, lParam);
  // The base class's handling may run code that destroys the tree, so the serial decides whether
  // it can still be refreshed.
  if (IsAlive(this, serial)) Refresh();
  return r;
}

// --- properties -------------------------------------------------------------------------------

void TTreeView::setAutoExpand(bool v) {
  // The field is stored as well as the style bit, so that a window created later gets the same
  // setting. The other setters that use setStyle follow the same pattern.
  autoExpand = v;
  setStyle(TVS_SINGLEEXPAND, v);
}
void TTreeView::setBorderStyle(int32_t v) {
  borderStyle = uint8_t(v);
  RecreateWnd();
}
void TTreeView::setCheckBoxes(bool v) {
  checkBoxes = v;
  // Goes through a new window, because CreateWnd is where the check-box style is added before the
  // items. The items come back with new handles.
  RecreateWnd();
}
void TTreeView::setHideSelection(bool v) {
  hideSelection = v;
  setStyle(TVS_SHOWSELALWAYS, !v);
  // An existing selection may have to appear or vanish at once when the tree lacks the focus.
  Refresh();
}
void TTreeView::setHotTrack(bool v) {
  hotTrack = v;
  setStyle(TVS_TRACKSELECT, v);
}
void TTreeView::setReadOnly(bool v) {
  readOnly = v;
  setStyle(TVS_EDITLABELS, !v);
}
void TTreeView::setRowSelect(bool v) {
  rowSelect = v;
  setStyle(TVS_FULLROWSELECT, v);
}
void TTreeView::setShowButtons(bool v) {
  showButtons = v;
  setStyle(TVS_HASBUTTONS, v);
}
void TTreeView::setShowLines(bool v) {
  showLines = v;
  setStyle(TVS_HASLINES, v);
}
void TTreeView::setShowRoot(bool v) {
  showRoot = v;
  setStyle(TVS_LINESATROOT, v);
}

void TTreeView::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  LogicalProperty<&TTreeView::autoExpand, &TTreeView::setAutoExpand>(cls, "AutoExpand");
  NumberProperty<&TTreeView::borderStyleValue, &TTreeView::setBorderStyle>(cls, "BorderStyle");
  LogicalProperty<&TTreeView::checkBoxes, &TTreeView::setCheckBoxes>(cls, "CheckBoxes");
  LogicalProperty<&TTreeView::hideSelection, &TTreeView::setHideSelection>(cls, "HideSelection");
  LogicalProperty<&TTreeView::hotTrack, &TTreeView::setHotTrack>(cls, "HotTrack");
  // There is no setter: a program gets the tree's own list and changes its contents, which come
  // back through imagesChanged.
  AddNativeProperty(cls, "ImageList", &detail::methodCall<&TTreeView::imageListGetter>, nullptr);
  LogicalProperty<&TTreeView::readOnly, &TTreeView::setReadOnly>(cls, "ReadOnly");
  LogicalProperty<&TTreeView::rowSelect, &TTreeView::setRowSelect>(cls, "RowSelect");
  LogicalProperty<&TTreeView::showButtons, &TTreeView::setShowButtons>(cls, "ShowButtons");
  LogicalProperty<&TTreeView::showLines, &TTreeView::setShowLines>(cls, "ShowLines");
  LogicalProperty<&TTreeView::showRoot, &TTreeView::setShowRoot>(cls, "ShowRoot");
  EventProperty<&TTreeView::onChange>(cls, "OnChange");
  EventProperty<&TTreeView::onChangeState>(cls, "OnChangeState");
  EventProperty<&TTreeView::onEnterEditor>(cls, "OnEnterEditor");
  EventProperty<&TTreeView::onExitEditor>(cls, "OnExitEditor");
  Method<&TTreeView::beginTree>(cls, "BeginTree");
  Method<&TTreeView::treeItem>(cls, "TreeItem");
  Method<&TTreeView::endTree>(cls, "EndTree");
  Method<&TTreeView::insertItem>(cls, "InsertItem");
  Method<&TTreeView::deleteItem>(cls, "DeleteItem");
  Method<&TTreeView::deleteAllItems>(cls, "DeleteAllItems");
  Method<&TTreeView::expand>(cls, "Expand");
  Method<&TTreeView::collapse>(cls, "Collapse");
  Method<&TTreeView::toggle>(cls, "Toggle");
  Method<&TTreeView::selectItem>(cls, "SelectItem");
  Method<&TTreeView::showEditor>(cls, "ShowEditor");
  Method<&TTreeView::getRoot>(cls, "GetRoot");
  Method<&TTreeView::getSelection>(cls, "GetSelection");
  Method<&TTreeView::getChild>(cls, "GetChild");
  Method<&TTreeView::getNextSibling>(cls, "GetNextSibling");
  Method<&TTreeView::getPrevSibling>(cls, "GetPrevSibling");
  Method<&TTreeView::getParent>(cls, "GetParent");
  Method<&TTreeView::getCount>(cls, "GetCount");
  Method<&TTreeView::getItem>(cls, "GetItem");
  Method<&TTreeView::getItemText>(cls, "GetItemText");
  Method<&TTreeView::setItem>(cls, "SetItem");
  Method<&TTreeView::getImageItem>(cls, "GetImageItem");
  Method<&TTreeView::setImageItem>(cls, "SetImageItem");
  Method<&TTreeView::boldItem>(cls, "GetBoldItem");
  Method<&TTreeView::boldItem>(cls, "SetBoldItem");
  // As with bold, both names share one method, which writes only when a logical second argument is
  // present.
  Method<&TTreeView::checkItem>(cls, "GetCheckItem");
  Method<&TTreeView::checkItem>(cls, "SetCheckItem");
  Method<&TTreeView::isOverButton>(cls, "IsOverButton");
  Method<&TTreeView::isOverCheckBox>(cls, "IsOverCheckBox");
  Method<&TTreeView::isOverImage>(cls, "IsOverImage");
  Method<&TTreeView::isOverText>(cls, "IsOverText");
}

TARN_MODULE(gui_treeview) = {{}, TARN_NATIVE("TTREEVIEW", ClassFunction<TTreeView>)};

}  // namespace tarn::gui
