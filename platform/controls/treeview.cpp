// "SysTreeView32": a tree of items with expand buttons, dotted lines, check boxes through state
// images, icons from an image list, selection with its notifications, keyboard navigation,
// scrolling, hit testing and label editing through an "Edit" child. Item handles are never
// reused, so a stale handle finds nothing and every request with one answers 0 or FALSE.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/control.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/text.h"

namespace tarn::win {

namespace {

// Runs between the click that may start label editing and the editing itself; another press kills
// it.
constexpr UINT_PTR kEditTimer = 1;
// Posted to itself after insertions, so that a burst of them updates the scroll bar once.
constexpr UINT kUpdateScroll = 0x11F0;
constexpr int kDefaultIndent = 19;
// Side of the drawn check box in pixels. Layout reserves 3 more for the space around it.
constexpr int kCheckBox = 13;

// One item. The links are plain pointers that own nothing: TreeState::nodes owns the items, and
// the siblings form a doubly linked list with both ends held by the parent.
struct Node {
  // The value behind the item's handle. Code that notifies the parent keeps this instead of the
  // pointer and looks the item up again afterwards.
  uintptr_t id = 0;
  Node* parent = nullptr;
  Node* first = nullptr;
  Node* last = nullptr;
  Node* next = nullptr;
  Node* prev = nullptr;
  std::string text;
  int image = 0;
  int selectedImage = 0;
  // The TVIS_ bits, with the state image index in bits 12 to 15.
  UINT state = 0;
  LPARAM param = 0;
  int children = 0;  // cChildren as given: 1 shows a button before any child exists
};

// Everything one tree window holds. The item pointers below lead into nodes, and those that may
// refer to a deleted item must be cleared before it is erased.
struct TreeState {
  std::unordered_map<uintptr_t, std::unique_ptr<Node>> nodes;
  // A sentinel above the top-level items. It is not in nodes, so no handle leads to it, and walks
  // up the tree stop at its address.
  Node root;
  // The selected item, or null. Select keeps TVIS_SELECTED in step with it.
  Node* caret = nullptr;
  Node* dropHilite = nullptr;
  Node* hot = nullptr;
  Node* editing = nullptr;
  // Set when a press hits the label of an item that was already selected; the release and the edit
  // timer compare against it.
  Node* pressedAlreadySelected = nullptr;
  HWND edit = nullptr;
  // The edit control's procedure from before subclassing, to which LabelEditProc passes messages
  // on.
  WNDPROC editProc = nullptr;
  HFONT font = nullptr;
  // Made on demand by FontFor from the current font. The tree owns it, unlike font, and drops it
  // when the font changes.
  HFONT boldFont = nullptr;
  HIMAGELIST normal = nullptr;
  HIMAGELIST stateList = nullptr;
  int indent = kDefaultIndent;
  // Index into rows of the first row on screen, counted in rows and not in pixels.
  int topRow = 0;
  bool focus = false;
  // True while EndEdit runs, so that a nested call returns at once.
  bool ending = false;
  bool leftPressed = false;
  std::vector<Node*> rows;  // visible items in order, rebuilt when dirty
  bool rowsDirty = true;
  // True while a kUpdateScroll message is on its way.
  bool scrollPending = false;

  TreeState() = default;
  // Top-level items hold the address of root, so a copy would leave them pointing into the
  // original.
  TreeState(const TreeState&) = delete;
  TreeState& operator=(const TreeState&) = delete;
  ~TreeState() {
    if (boldFont) DeleteObject(boldFont);  // the state goes at WM_NCDESTROY
  }
};

StateTable<TreeState>& States() {
  static auto& t = *new StateTable<TreeState>;
  return t;
}

// One counter serves all trees, so an item's handle from one tree finds nothing in another. It
// starts above 0, which leaves 0 free to mean no item.
uintptr_t NextHandle() {
  static uintptr_t next = 0x100;
  return next++;
}

HTREEITEM HandleOf(const Node* n) { return n ? HandleFrom<HTREEITEM>(n->id) : nullptr; }

// The gate from outside handles to items. A null, deleted or foreign handle gives nullptr, so
// callers must test the result.
Node* Find(TreeState& s, HTREEITEM h) {
  auto it = s.nodes.find(HandleValue(h));
  return it == s.nodes.end() ? nullptr : it->second.get();
}

bool Expanded(const Node* n) { return (n->state & TVIS_EXPANDED) != 0; }
// Also true for an item that only claims children through cChildren, so a parent can fill it in
// when it is first expanded.
bool HasChildren(const Node* n) { return n->first || n->children > 0; }
// A state of 0x2000 gives image 2; 0 means no state image.
UINT StateImage(const Node* n) { return (n->state & TVIS_STATEIMAGEMASK) >> 12; }

// For changes to which rows exist or their order. Changes of looks alone need only the
// invalidation.
void Dirty(HWND hwnd, TreeState& s) {
  s.rowsDirty = true;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Rebuilds the flat list of shown items if it is out of date. The result refers to the cached
// vector, which a later rebuild overwrites, so it should not be held across changes to the tree.
const std::vector<Node*>& Rows(TreeState& s) {
  if (!s.rowsDirty) return s.rows;
  s.rows.clear();
  // Iterative walk: deep trees must not exhaust the stack.
  Node* n = s.root.first;
  while (n) {
    s.rows.push_back(n);
    // Children are listed right after their parent, and only if it is expanded.
    if (n->first && Expanded(n)) {
      n = n->first;
      continue;
    }
    // At the end of a sibling list, climbs to the nearest ancestor with a next sibling. For an
    // open A holding B, followed by C, the walk goes from B up to A and on to C; reaching the
    // sentinel ends it.
    while (n && !n->next) {
      n = n->parent;
      if (n == &s.root) n = nullptr;
    }
    if (n) n = n->next;
  }
  s.rowsDirty = false;
  return s.rows;
}

// Gives -1 for an item under a collapsed ancestor. The search is linear in the number of rows.
int RowOf(TreeState& s, const Node* n) {
  const auto& rows = Rows(s);
  auto it = std::find(rows.begin(), rows.end(), n);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

// Counts the ancestors below the sentinel, so top-level items have depth 0.
int Depth(const TreeState& s, const Node* n) {
  int d = 0;
  for (const Node* p = n->parent; p && p != &s.root; p = p->parent) d++;
  return d;
}

// The tallest of the text with 3 pixels added, an icon with 1 added, and a floor of 16. Text 13
// high beside icons 16 high gives rows of 17.
int ItemHeight(const TreeState& s) {
  int h = MetricsOf(s.font).height + 3;
  int cx = 0, cy = 0;
  if (s.normal && ImageList_GetIconSize(s.normal, &cx, &cy)) h = std::max(h, cy + 1);
  return std::max(h, 16);
}

// Counts whole rows only, so 100 pixels at 16 per row give 6. At least 1 is returned, which keeps
// the scroll arithmetic meaningful in a tiny window.
int VisibleRows(HWND hwnd, const TreeState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  return std::max(1, int(r.bottom) / ItemHeight(s));
}

// Horizontal parts of a row, from the left.
struct RowLayout {
  int buttonLeft = 0;  // the column holding the item's own button and line joint
  int stateLeft = 0, stateRight = 0;
  int iconLeft = 0, iconRight = 0;
  int labelLeft = 0, labelRight = 0;
  bool hasButtonColumn = false;
};

// Returns the base font or its bold variant, which is cloned on first use and then shared by all
// bold items. Callers must not delete either.
HFONT FontFor(TreeState& s, const Node* n) {
  HFONT base = ControlFont(s.font);
  if (!(n->state & TVIS_BOLD)) return base;
  if (!s.boldFont) {
    LOGFONT lf;
    GetObject(base, sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    s.boldFont = CreateFontIndirect(&lf);
  }
  return s.boldFont;
}

int TextWidth(TreeState& s, const Node* n) {
  // Measures with a screen DC because hit testing and editing need the width outside painting too.
  // The old font has to go back before the DC is released.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontFor(s, n));
  SIZE sz;
  GetTextExtentPoint32(dc, n->text.data(), int(n->text.size()), &sz);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return sz.cx;
}

bool CheckBoxes(HWND hwnd) { return (StyleOf(hwnd) & TVS_CHECKBOXES) != 0; }

// Works out the columns from left to right, each starting where the previous one ends. At depth 1
// with lines at the root, an indent of 19 and 16-pixel icons but no state images, the button
// column starts at 19, the icon at 38 and the label at 57.
RowLayout Layout(HWND hwnd, TreeState& s, const Node* n) {
  DWORD style = StyleOf(hwnd);
  RowLayout l;
  int levels = Depth(s, n);
  // TVS_LINESATROOT gives top-level items a button column, but only if there are lines or buttons
  // to put in it.
  if ((style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS))) levels++;
  // At level 0 buttonLeft becomes negative, so callers test this flag before using the column.
  l.hasButtonColumn = levels > 0;
  int x = levels * s.indent;
  l.buttonLeft = x - s.indent;
  l.stateLeft = l.stateRight = x;
  int cx = 0, cy = 0;
  // An image list wins over the built-in check box; PaintRow chooses in the same order.
  if (s.stateList && ImageList_GetIconSize(s.stateList, &cx, &cy)) {
    l.stateRight = x + cx;
  } else if (style & TVS_CHECKBOXES) {
    l.stateRight = x + kCheckBox + 3;
  }
  x = l.stateRight;
  l.iconLeft = l.iconRight = x;
  if (s.normal && ImageList_GetIconSize(s.normal, &cx, &cy)) l.iconRight = x + cx + 3;
  l.labelLeft = l.iconRight;
  // Leaves 2 pixels on each side of the text, matching the offset at which PaintRow draws it.
  l.labelRight = l.labelLeft + TextWidth(s, n) + 4;
  return l;
}

// ---- notifications ----

TVITEM Describe(const Node* n) {
  TVITEM it;
  // A missing item is reported as a TVITEM left at its defaults.
  if (!n) return it;
  it.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  it.hItem = HandleOf(n);
  it.state = n->state;
  it.stateMask = 0xFFFF;
  it.lParam = n->param;
  it.iImage = n->image;
  it.iSelectedImage = n->selectedImage;
  // Points into the item's own string without a copy, so it holds only until the text changes or
  // the item is erased.
  it.pszText = const_cast<char*>(n->text.c_str());
  return it;
}

// Returns the parent's answer. For the codes sent before a change, callers take a nonzero answer
// as a refusal.
LRESULT NotifyTree(HWND hwnd, UINT code, UINT action, const Node* oldItem, const Node* newItem) {
  NMTREEVIEW nm;
  nm.action = action;
  nm.itemOld = Describe(oldItem);
  nm.itemNew = Describe(newItem);
  return NotifyParent(hwnd, &nm.hdr, code);
}

// ---- structure ----

bool Contains(const Node* ancestor, const Node* n) {
  // The walk starts at n itself, so an item counts as containing itself.
  for (; n; n = n->parent) {
    if (n == ancestor) return true;
  }
  return false;
}

// Declared early because SetExpanded and Select call each other.
bool Select(HWND hwnd, TreeState& s, Node* n, UINT action);

void EnsureVisible(HWND hwnd, TreeState& s, Node* n);

// Opens or closes an item: checks the request, asks the parent, changes the state, then reports.
// False means a bad request, an item without children, a refusal, or an item or window that
// vanished meanwhile.
bool SetExpanded(HWND hwnd, TreeState& s, Node* n, WPARAM how, bool notify) {
  if (!n) return false;
  bool expand = how == TVE_TOGGLE ? !Expanded(n) : how == TVE_EXPAND;
  if (how != TVE_TOGGLE && how != TVE_EXPAND && how != TVE_COLLAPSE) return false;
  // Already as wanted: nothing is sent, and the answer only says whether there are children.
  if (expand == Expanded(n)) return HasChildren(n);
  if (!HasChildren(n)) return false;
  UINT action = expand ? UINT(TVE_EXPAND) : UINT(TVE_COLLAPSE);
  // TVM_EXPAND tells the parent only on the first expansion; the user always does.
  bool tell = notify || (expand && !(n->state & TVIS_EXPANDEDONCE));
  // The parent may delete the item while handling the notification, so the pointer is looked up
  // again through its id.
  uintptr_t id = n->id;
  if (tell && NotifyTree(hwnd, TVN_ITEMEXPANDING, action, nullptr, n)) return false;
  if (!IsWindow(hwnd) || !(n = Find(s, HandleFrom<HTREEITEM>(id)))) return false;
  if (expand) {
    // TVIS_EXPANDEDONCE survives a collapse, which keeps later TVM_EXPAND requests for this item
    // silent.
    n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    n->state &= ~TVIS_EXPANDED;
  }
  Dirty(hwnd, s);
  // A caret hidden by the collapse moves to the collapsed item. TVC_UNKNOWN keeps Select out of
  // its single-expand branch, which could open the item again.
  if (!expand && s.caret && s.caret != n && Contains(n, s.caret)) Select(hwnd, s, n, TVC_UNKNOWN);
  if (tell && IsWindow(hwnd) && (n = Find(s, HandleFrom<HTREEITEM>(id)))) {
    NotifyTree(hwnd, TVN_ITEMEXPANDED, action, nullptr, n);
  }
  return true;
}

// Brings topRow into bounds, shows or hides the vertical scroll bar and publishes the range. It
// has to follow changes to the row count, the row height or the window size.
void UpdateScroll(HWND hwnd, TreeState& s) {
  int total = int(Rows(s).size()), vis = VisibleRows(hwnd, s);
  s.topRow = std::clamp(s.topRow, 0, std::max(0, total - vis));
  DWORD style = StyleOf(hwnd);
  bool need = total > vis;
  if (need != ((style & WS_VSCROLL) != 0)) {
    SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR(int32_t(need ? style | WS_VSCROLL : style & ~WS_VSCROLL)));
    // A changed style bit takes effect on the frame only with SWP_FRAMECHANGED. The client area
    // may differ afterwards, so the visible rows are counted again.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    vis = VisibleRows(hwnd, s);
  }
  if (!need) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The maximum is inclusive. With 30 rows and a page of 10 the range is 0..29 and the last thumb
  // position 20, the same limit that topRow is clamped to.
  si.nMax = total - 1;
  si.nPage = UINT(vis);
  si.nPos = s.topRow;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void ScrollTo(HWND hwnd, TreeState& s, int row) {
  int total = int(Rows(s).size());
  // Callers may pass rows beyond either end and rely on this clamp; SB_BOTTOM passes the row count
  // itself.
  row = std::clamp(row, 0, std::max(0, total - VisibleRows(hwnd, s)));
  if (row == s.topRow) return;
  s.topRow = row;
  UpdateScroll(hwnd, s);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Opens the collapsed ancestors, then scrolls by the least amount that brings the row into view.
void EnsureVisible(HWND hwnd, TreeState& s, Node* n) {
  uintptr_t id = n->id;
  for (Node* p = n->parent; p && p != &s.root; p = p->parent) {
    // Even with notify off, a first expansion tells the parent, whose code may delete items or the
    // window.
    if (!Expanded(p)) SetExpanded(hwnd, s, p, TVE_EXPAND, false);
    // If n is still there then so are its ancestors, because deletion removes whole subtrees;
    // reading p->parent next relies on this.
    if (!IsWindow(hwnd) || !Find(s, HandleFrom<HTREEITEM>(id))) return;
  }
  int row = RowOf(s, n);
  if (row < 0) return;
  int vis = VisibleRows(hwnd, s);
  if (row < s.topRow) ScrollTo(hwnd, s, row);
  // Makes the row the last whole one on screen: with 10 visible rows, row 14 puts row 5 at the
  // top.
  if (row >= s.topRow + vis) ScrollTo(hwnd, s, row - vis + 1);
}

// Moves the caret to n, or clears it when n is null. The parent is asked first, then flags and
// caret change together, single-expand follows if the style wants it, and TVN_SELCHANGED closes
// the sequence.
bool Select(HWND hwnd, TreeState& s, Node* n, UINT action) {
  // Selecting the current item again sends no notifications and only scrolls to it.
  if (n == s.caret) {
    if (n) EnsureVisible(hwnd, s, n);
    return true;
  }
  // Ids stand in for both pointers while the parent's code runs; 0 means no item and finds none.
  uintptr_t oldId = s.caret ? s.caret->id : 0, newId = n ? n->id : 0;
  if (NotifyTree(hwnd, TVN_SELCHANGING, action, s.caret, n)) return false;
  if (!IsWindow(hwnd)) return false;
  Node* old = Find(s, HandleFrom<HTREEITEM>(oldId));
  n = Find(s, HandleFrom<HTREEITEM>(newId));
  // The requested item was deleted during the notification. With newId 0 the null is intended and
  // clears the selection.
  if (newId && !n) return false;
  if (old) old->state &= ~TVIS_SELECTED;
  s.caret = n;
  if (n) n->state |= TVIS_SELECTED;
  InvalidateRect(hwnd, nullptr, FALSE);
  // Selections that arrive as TVC_UNKNOWN, such as TVM_SELECTITEM, do not open or close branches
  // here.
  if (n && action != TVC_UNKNOWN && (StyleOf(hwnd) & TVS_SINGLEEXPAND)) {
    // Nothing is collapsed when the new item lies below the old one.
    if (old && !Contains(old, n)) {
      for (Node* p = old; p && p != &s.root; p = p->parent) {
        // Climbs from the old item and closes what does not contain the new one. Moving from A/B
        // to C/D closes B and A if open, while a shared ancestor stays open.
        if (!Contains(p, n) && Expanded(p)) SetExpanded(hwnd, s, p, TVE_COLLAPSE, true);
        if (!IsWindow(hwnd)) return false;
      }
    }
    if ((n = Find(s, HandleFrom<HTREEITEM>(newId))) != nullptr && HasChildren(n)) {
      SetExpanded(hwnd, s, n, TVE_EXPAND, true);
    }
  }
  if (!IsWindow(hwnd)) return false;
  // Expanding and collapsing notify the parent, so both items are looked up once more.
  old = Find(s, HandleFrom<HTREEITEM>(oldId));
  n = Find(s, HandleFrom<HTREEITEM>(newId));
  if (n) EnsureVisible(hwnd, s, n);
  if (IsWindow(hwnd)) NotifyTree(hwnd, TVN_SELCHANGED, action, old, n);
  return true;
}

// Puts n after a given sibling, or first when after is null. It expects a fresh or unlinked node,
// since the first-place branch does not reset n->prev.
void Link(Node* parent, Node* after, Node* n) {
  n->parent = parent;
  if (!after) {  // first
    n->next = parent->first;
    if (parent->first) parent->first->prev = n;
    parent->first = n;
    if (!parent->last) parent->last = n;
    return;
  }
  n->prev = after;
  n->next = after->next;
  if (after->next) after->next->prev = n;
  after->next = n;
  if (parent->last == after) parent->last = n;
}

// Takes n out of its sibling list and repairs both ends of the parent's list. Its own children
// stay attached, so the subtree moves as a unit.
void Unlink(Node* n) {
  Node* p = n->parent;
  if (n->prev) n->prev->next = n->next;
  if (n->next) n->next->prev = n->prev;
  if (p->first == n) p->first = n->next;
  if (p->last == n) p->last = n->prev;
  n->prev = n->next = nullptr;
}

// Copies just the fields named in the mask. It neither repaints nor marks the rows, which is left
// to the callers.
void ApplyItem(Node* n, const TVITEM& it, bool inserting) {
  if (it.mask & TVIF_TEXT) {
    // A null pointer and LPSTR_TEXTCALLBACK are both stored as empty text.
    n->text = (it.pszText && it.pszText != LPSTR_TEXTCALLBACK) ? it.pszText : "";
  }
  if (it.mask & TVIF_IMAGE) n->image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) n->selectedImage = it.iSelectedImage;
  if (it.mask & TVIF_PARAM) n->param = it.lParam;
  if (it.mask & TVIF_CHILDREN) n->children = it.cChildren;
  if (it.mask & TVIF_STATE) {
    // Selection is the caret's business; the flag follows it.
    UINT mask = it.stateMask & ~UINT(TVIS_SELECTED);
    if (inserting) mask = it.stateMask & ~UINT(TVIS_SELECTED);
    // Replaces the masked bits and keeps the others: state 0x1020 with mask 0xF000 and new value
    // 0x2000 becomes 0x2020.
    n->state = (n->state & ~mask) | (it.state & mask);
  }
}

// Resolves the parent, builds the node, finds its place, links it and hands it to nodes. A missing
// structure or an unknown parent gives a null handle and changes nothing.
HTREEITEM Insert(HWND hwnd, TreeState& s, const TVINSERTSTRUCT* ins) {
  if (!ins) return nullptr;
  Node* parent = &s.root;
  if (ins->hParent && ins->hParent != TVI_ROOT) {
    parent = Find(s, ins->hParent);
    if (!parent) return nullptr;
  }
  // The end of the list is the default, and it also applies when hInsertAfter is unknown or
  // belongs to another parent.
  Node* after = parent->last;
  HTREEITEM where = ins->hInsertAfter;
  auto node = std::make_unique<Node>();
  Node* n = node.get();
  n->id = NextHandle();
  ApplyItem(n, ins->item, true);
  // Image 1 is the unchecked box; without it the item would have no box to draw.
  if (CheckBoxes(hwnd) && StateImage(n) == 0) n->state |= INDEXTOSTATEIMAGEMASK(1);
  if (where == TVI_FIRST) {
    after = nullptr;
  } else if (where == TVI_SORT) {
    after = nullptr;
    // Stops at the first sibling that sorts after the new text, ignoring case, so it relies on the
    // siblings being in order already. Equal texts keep their order of insertion: "B" goes between
    // "a" and "c".
    for (Node* c = parent->first; c && strcasecmp(c->text.c_str(), n->text.c_str()) <= 0;
         c = c->next) {
      after = c;
    }
  } else if (where && where != TVI_LAST) {
    Node* a = Find(s, where);
    if (a && a->parent == parent) after = a;
  }
  bool firstChild = parent->first == nullptr;
  Link(parent, after, n);
  // Only ownership moves; the node keeps its address, so the links just made and n stay valid.
  s.nodes[n->id] = std::move(node);
  // A child of a collapsed parent adds no row. If it is the first one, a repaint is still needed
  // because the parent may gain a button.
  if (parent == &s.root || Expanded(parent)) {
    Dirty(hwnd, s);
  } else if (firstChild) {
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  return HandleOf(n);
}

void EndEdit(HWND hwnd, TreeState& s, bool cancel);

// Removes n and everything below it: collects the subtree, notifies, clears pointers into it,
// unlinks and erases. It does not clear editing, so Delete ends a label edit inside the subtree
// first.
void Forget(HWND hwnd, TreeState& s, Node* n) {
  // Children first, leaves before their parents, without recursion.
  std::vector<Node*> order;
  std::vector<Node*> stack{n};
  while (!stack.empty()) {
    Node* c = stack.back();
    stack.pop_back();
    order.push_back(c);
    for (Node* k = c->first; k; k = k->next) stack.push_back(k);
  }
  // Reversing the list puts children before their parents. No item has been erased yet, so each
  // notification can still carry its text and param.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    NotifyTree(hwnd, TVN_DELETEITEM, 0, *it, nullptr);
  }
  for (Node* c : order) {
    // Must come before the erase, or these would point at freed memory.
    if (s.caret == c) s.caret = nullptr;
    if (s.dropHilite == c) s.dropHilite = nullptr;
    if (s.hot == c) s.hot = nullptr;
    if (s.pressedAlreadySelected == c) s.pressedAlreadySelected = nullptr;
  }
  // Only the top of the subtree needs unlinking; the links inside it vanish with the nodes.
  Unlink(n);
  for (Node* c : order) s.nodes.erase(c->id);
}

bool Delete(HWND hwnd, TreeState& s, HTREEITEM h) {
  // A null handle means the whole tree here, just like TVI_ROOT; it is not an error.
  if (!h || h == TVI_ROOT) {
    if (s.editing) EndEdit(hwnd, s, true);
    while (s.root.first && IsWindow(hwnd)) Forget(hwnd, s, s.root.first);
    s.caret = nullptr;
    s.topRow = 0;
    Dirty(hwnd, s);
    return true;
  }
  Node* n = Find(s, h);
  if (!n) return false;
  // An open editor holds a pointer to its item, so it is cancelled first. That notifies the
  // parent, hence the new lookup afterwards.
  if (s.editing && Contains(n, s.editing)) EndEdit(hwnd, s, true);
  if (!(n = Find(s, h))) return false;
  Node* replacement = nullptr;
  if (s.caret && Contains(n, s.caret)) {
    // The selection passes to the next sibling, else the previous one, else the parent. A lone
    // top-level item has no successor.
    replacement = n->next ? n->next : n->prev ? n->prev : (n->parent != &s.root ? n->parent : nullptr);
  }
  bool hadCaret = s.caret && Contains(n, s.caret);
  uintptr_t replacementId = replacement ? replacement->id : 0;
  Forget(hwnd, s, n);
  Dirty(hwnd, s);
  if (hadCaret && IsWindow(hwnd)) {
    // Forget has already cleared the caret, so without a replacement Select sees null on both
    // sides and returns at once.
    Select(hwnd, s, Find(s, HandleFrom<HTREEITEM>(replacementId)), TVC_UNKNOWN);
  }
  if (IsWindow(hwnd)) UpdateScroll(hwnd, s);
  return true;
}

// Answers the TVGN_ queries. For the NEXTVISIBLE and PREVIOUSVISIBLE flags, visible means not
// hidden by a collapsed ancestor, whether or not the row is scrolled into view.
HTREEITEM NextItem(HWND hwnd, TreeState& s, WPARAM flag, HTREEITEM h) {
  Node* n = (h && h != TVI_ROOT) ? Find(s, h) : nullptr;
  bool needItem = flag == TVGN_NEXT || flag == TVGN_PREVIOUS || flag == TVGN_PARENT ||
                  flag == TVGN_NEXTVISIBLE || flag == TVGN_PREVIOUSVISIBLE;
  // These flags describe a relation to an item, so they need a valid one; the cases below can then
  // use n without testing it.
  if (needItem && !n) return nullptr;
  switch (flag) {
    case TVGN_ROOT: return HandleOf(s.root.first);
    case TVGN_CARET: return HandleOf(s.caret);
    case TVGN_DROPHILITE: return HandleOf(s.dropHilite);
    case TVGN_CHILD:
      // A stale handle must not be mistaken for the root, which would return the first top-level
      // item.
      if (h && h != TVI_ROOT && !n) return nullptr;
      return HandleOf(n ? n->first : s.root.first);
    case TVGN_NEXT: return HandleOf(n->next);
    case TVGN_PREVIOUS: return HandleOf(n->prev);
    // The sentinel is reported as no parent.
    case TVGN_PARENT: return n->parent == &s.root ? nullptr : HandleOf(n->parent);
    case TVGN_FIRSTVISIBLE: {
      const auto& rows = Rows(s);
      return s.topRow < int(rows.size()) ? HandleOf(rows[size_t(s.topRow)]) : nullptr;
    }
    case TVGN_LASTVISIBLE: {
      const auto& rows = Rows(s);
      // The last row of the expanded tree, not the last one on screen.
      return rows.empty() ? nullptr : HandleOf(rows.back());
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      int row = RowOf(s, n);
      // An item under a collapsed ancestor has no row and so no visible neighbours.
      if (row < 0) return nullptr;
      row += flag == TVGN_NEXTVISIBLE ? 1 : -1;
      const auto& rows = Rows(s);
      return row >= 0 && row < int(rows.size()) ? HandleOf(rows[size_t(row)]) : nullptr;
    }
  }
  (void)hwnd;
  return nullptr;
}

BOOL GetItem(TreeState& s, TVITEM* it) {
  if (!it) return FALSE;
  Node* n = Find(s, it->hItem);
  if (!n) return FALSE;
  if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
    // Leaves room for the terminator: "hello" in a buffer of 4 is returned as "hel".
    size_t len = std::min(n->text.size(), size_t(it->cchTextMax - 1));
    memcpy(it->pszText, n->text.data(), len);
    it->pszText[len] = 0;
  }
  if (it->mask & TVIF_IMAGE) it->iImage = n->image;
  if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selectedImage;
  if (it->mask & TVIF_PARAM) it->lParam = n->param;
  // A zero stateMask is taken as a request for all the low 16 bits.
  if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : 0xFFFFu);
  // Real children outrank the value given by the application.
  if (it->mask & TVIF_CHILDREN) it->cChildren = n->first ? 1 : n->children;
  return TRUE;
}

BOOL SetItem(HWND hwnd, TreeState& s, const TVITEM* it) {
  if (!it) return FALSE;
  Node* n = Find(s, it->hItem);
  if (!n) return FALSE;
  bool expandedBefore = Expanded(n);
  ApplyItem(n, *it, false);
  // The expanded bit can be changed here directly, without notifications, but the row list still
  // has to follow.
  if (Expanded(n) != expandedBefore) s.rowsDirty = true;
  if (it->mask & TVIF_STATE && (it->stateMask & TVIS_BOLD) && s.boldFont == nullptr) s.rowsDirty = true;
  InvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

// Maps a client point to an item and one TVHT_ flag. Points outside the client area give no item,
// and their flags may combine, such as above and to the left.
Node* HitTest(HWND hwnd, TreeState& s, POINT p, UINT* flags) {
  RECT client;
  GetClientRect(hwnd, &client);
  *flags = 0;
  if (p.y < 0) *flags |= TVHT_ABOVE;
  if (p.y >= client.bottom) *flags |= TVHT_BELOW;
  if (p.x < 0) *flags |= TVHT_TOLEFT;
  if (p.x >= client.right) *flags |= TVHT_TORIGHT;
  if (*flags) return nullptr;
  const auto& rows = Rows(s);
  // Rows are equally high, so a division finds the row: topRow 5 and y 40 at 16 per row give row
  // 7.
  int row = s.topRow + p.y / ItemHeight(s);
  if (row >= int(rows.size())) {
    *flags = TVHT_NOWHERE;
    return nullptr;
  }
  Node* n = rows[size_t(row)];
  RowLayout l = Layout(hwnd, s, n);
  DWORD style = StyleOf(hwnd);
  // The tests run from left to right along the edges from Layout, so each needs only its
  // right-hand limit. Their order matters.
  if (p.x < l.buttonLeft || (!l.hasButtonColumn && p.x < l.stateLeft)) {
    *flags = TVHT_ONITEMINDENT;
  } else if (p.x < l.stateLeft) {
    *flags = (style & TVS_HASBUTTONS) && HasChildren(n) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  } else if (p.x < l.stateRight) {
    *flags = TVHT_ONITEMSTATEICON;
  } else if (p.x < l.iconRight) {
    *flags = TVHT_ONITEMICON;
  } else if (p.x < l.labelRight) {
    *flags = TVHT_ONITEMLABEL;
  } else {
    *flags = TVHT_ONITEMRIGHT;
  }
  return n;
}

// Fails for an item without a row. Items scrolled out of view still get a rectangle: row 3 with
// topRow 5 and height 16 starts at -32.
bool ItemRect(HWND hwnd, TreeState& s, Node* n, bool textOnly, RECT* out) {
  int row = RowOf(s, n);
  if (row < 0) return false;
  RECT client;
  GetClientRect(hwnd, &client);
  int h = ItemHeight(s), y = (row - s.topRow) * h;
  if (!textOnly) {
    *out = {0, y, client.right, y + h};
    return true;
  }
  RowLayout l = Layout(hwnd, s, n);
  *out = {l.labelLeft, y, l.labelRight, y + h};
  return true;
}

void ToggleCheck(HWND hwnd, TreeState& s, Node* n) {
  UINT img = StateImage(n);
  // Image 2 is checked and 1 unchecked; any other image becomes checked.
  UINT next = img == 2 ? 1 : 2;
  n->state = (n->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(next);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// ---- label editing ----

std::unordered_map<uintptr_t, HWND>& EditOwners() {
  // Leads from an edit window back to its tree, since LabelEditProc receives only the edit's
  // handle.
  static auto& m = *new std::unordered_map<uintptr_t, HWND>;
  return m;
}

// Replaces the label editor's window procedure to catch the keys and focus changes that end
// editing; the rest goes to the original procedure.
LRESULT LabelEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto owner = EditOwners().find(HandleValue(edit));
  if (owner == EditOwners().end()) return DefWindowProc(edit, msg, wParam, lParam);
  HWND tree = owner->second;
  auto keep = States().find(tree);
  WNDPROC base = keep ? keep->editProc : nullptr;
  // Without the tree's state there is no original procedure to forward to, so the default one
  // answers.
  if (!keep || !base) return DefWindowProc(edit, msg, wParam, lParam);
  switch (msg) {
    // Asks a dialog to leave all keys to the editor; otherwise Return and Escape would go to the
    // dialog's buttons.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | CallWindowProc(base, edit, msg, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        // Return accepts and Escape cancels. EndEdit destroys this window, so nothing is forwarded
        // to it afterwards.
        EndEdit(tree, *keep, wParam == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      // Swallows the characters belonging to Return and Escape, whose key messages were handled
      // above.
      if (wParam == '\r' || wParam == 0x1B) return 0;
      break;
    case WM_KILLFOCUS: {
      // The original procedure runs first because EndEdit destroys the window.
      LRESULT r = CallWindowProc(base, edit, msg, wParam, lParam);
      // EndEdit clears edit before destroying the window, so a focus loss caused by that
      // destruction does not end the edit again.
      if (keep->edit == edit) EndEdit(tree, *keep, false);
      return r;
    }
    case WM_NCDESTROY: {
      // The entry must go with the window, since its handle value may be reused.
      EditOwners().erase(HandleValue(edit));
      return CallWindowProc(base, edit, msg, wParam, lParam);
    }
  }
  return CallWindowProc(base, edit, msg, wParam, lParam);
}

// Opens an editor over the item's label, or returns null if one is open, the parent refuses or the
// item has vanished. After steps that can run the parent's code, the window and item are checked
// again.
HWND BeginEdit(HWND hwnd, TreeState& s, Node* n) {
  if (!n || s.edit) return nullptr;
  uintptr_t id = n->id;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd) || !(n = Find(s, HandleFrom<HTREEITEM>(id)))) return nullptr;
  EnsureVisible(hwnd, s, n);
  NMTVDISPINFO di;
  di.item = Describe(n);
  if (NotifyParent(hwnd, &di.hdr, TVN_BEGINLABELEDIT)) return nullptr;
  if (!IsWindow(hwnd) || !(n = Find(s, HandleFrom<HTREEITEM>(id)))) return nullptr;
  RECT r;
  if (!ItemRect(hwnd, s, n, true, &r)) return nullptr;
  RECT client;
  GetClientRect(hwnd, &client);
  int width = std::max(int(r.right - r.left) + 24, 60);
  // The text width plus 24, at least 60, but no wider than the space to the right of the label
  // unless that is below 20. A label 30 wide at x 50 in a client area of 100 gets 60, cut to 50.
  width = std::min(width, std::max(20, int(client.right - r.left)));
  // Created without WS_VISIBLE, so it appears only once its font and selection are set.
  HWND edit = CreateWindowEx(0, "Edit", n->text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL,
                             r.left - 2, r.top, width, r.bottom - r.top, hwnd,
                             HandleFrom<HMENU>(1), nullptr, nullptr);
  if (!edit) return nullptr;
  SendMessage(edit, WM_SETFONT, WPARAM(HandleValue(FontFor(s, n))), FALSE);
  s.edit = edit;
  s.editing = n;
  // Entered before subclassing, because LabelEditProc looks the tree up here from its first
  // message on.
  EditOwners()[HandleValue(edit)] = hwnd;
  s.editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProc)));
  SendMessage(edit, EM_SETSEL, 0, -1);
  ShowWindow(edit, SW_SHOW);
  SetFocus(edit);
  return edit;
}

// Finishes a label edit: reads the text, reports it, destroys the editor and stores the text if
// the parent agrees. It is reached from keys, focus loss, mouse presses, deletion and
// TVM_ENDEDITLABELNOW.
void EndEdit(HWND hwnd, TreeState& s, bool cancel) {
  if (!s.edit || s.ending) return;
  s.ending = true;
  HWND edit = s.edit;
  Node* n = s.editing;
  uintptr_t id = n ? n->id : 0;
  int len = GetWindowTextLength(edit);
  // One byte more than the length, for the terminator that GetWindowText writes; the resize then
  // drops it.
  std::string text(size_t(len) + 1, '\0');
  GetWindowText(edit, text.data(), len + 1);
  text.resize(size_t(len));
  NMTVDISPINFO di;
  di.item = Describe(n);
  di.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
  // A null text tells the parent that editing was cancelled.
  di.item.pszText = cancel ? nullptr : text.data();
  di.item.cchTextMax = len + 1;
  LRESULT keepText = NotifyParent(hwnd, &di.hdr, TVN_ENDLABELEDIT);
  // Cleared before DestroyWindow, whose WM_KILLFOCUS would otherwise look like the user leaving
  // the editor.
  s.edit = nullptr;
  s.editing = nullptr;
  // Asked before the window goes. The tree takes the focus back only if the editor had it, so a
  // move to another window is respected.
  bool hadFocus = GetFocus() == edit;
  if (IsWindow(edit)) DestroyWindow(edit);
  if (IsWindow(hwnd)) {
    // The new text needs a nonzero answer to TVN_ENDLABELEDIT, and the item must have survived the
    // notification.
    if (!cancel && keepText && (n = Find(s, HandleFrom<HTREEITEM>(id))) != nullptr) {
      n->text = text;
      s.rowsDirty = true;
    }
    if (hadFocus) SetFocus(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  s.ending = false;
}

// ---- painting ----

void Dots(HDC dc, int x0, int y0, int x1, int y1, COLORREF c) {
  // One pixel in two, aligned to the grid so that joints meet.
  if (x0 == x1) {
    // The far end is excluded, so adjoining pieces do not overlap.
    for (int y = std::min(y0, y1); y < std::max(y0, y1); y++) {
      if (((x0 + y) & 1) == 0) SetPixel(dc, x0, y, c);
    }
  } else {
    for (int x = std::min(x0, x1); x < std::max(x0, x1); x++) {
      if (((x + y0) & 1) == 0) SetPixel(dc, x, y0, c);
    }
  }
}

void PaintButton(HDC dc, int cx, int cy, bool expanded) {
  // A box of 9 by 9 centred on the point, since the right and bottom edges are exclusive.
  RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
  FillSolid(dc, box, GetSysColor(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  DrawLine(dc, cx - 2, cy, cx + 3, cy, ink);
  // The second stroke turns the minus into a plus.
  if (!expanded) DrawLine(dc, cx, cy - 2, cx, cy + 3, ink);
}

void PaintCheckBox(HDC dc, int x, int cy, bool checked) {
  // Subtracting half the side and adding the whole keeps the odd size exact: from 6 above cy to 7
  // below.
  RECT box{x, cy - kCheckBox / 2, x + kCheckBox, cy - kCheckBox / 2 + kCheckBox};
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillSolid(dc, box, GetSysColor(COLOR_WINDOW));
  if (!checked) return;
  COLORREF c = GetSysColor(COLOR_WINDOWTEXT);
  // Draws the tick three times, each one pixel lower, to make it thick.
  for (int t = 0; t < 3; t++) {
    DrawLine(dc, box.left + 1, box.top + 3 + t, box.left + 3, box.top + 5 + t, c);
    DrawLine(dc, box.left + 3, box.top + 5 + t, box.left + 8, box.top + t, c);
  }
}

// Draws one row in layers: lines, button, state image, icon, then label. It takes its columns from
// the same Layout as HitTest, so what is drawn and what can be clicked agree.
void PaintRow(HWND hwnd, HDC dc, TreeState& s, Node* n, int y, int width) {
  DWORD style = StyleOf(hwnd);
  int h = ItemHeight(s), cy = y + h / 2;
  RowLayout l = Layout(hwnd, s, n);
  COLORREF line = GetSysColor(COLOR_GRAYTEXT);
  if (style & TVS_HASLINES) {
    // Lines of the ancestors that have later siblings.
    int col = l.buttonLeft - s.indent;
    // Moves one column to the left for each level. An ancestor without a later sibling leaves its
    // column empty, because its line ended at its own row.
    for (Node* a = n->parent; a && a != &s.root; a = a->parent, col -= s.indent) {
      if (a->next && col >= -s.indent) Dots(dc, col + s.indent / 2, y, col + s.indent / 2, y + h, line);
    }
    if (l.hasButtonColumn) {
      int mid = l.buttonLeft + s.indent / 2;
      bool rootFirst = n->parent == &s.root && !n->prev;
      // The vertical line starts at mid-row for the very first item and stops there for a last
      // sibling; otherwise it runs the full height to meet the neighbouring rows.
      Dots(dc, mid, rootFirst ? cy : y, mid, n->next ? y + h : cy, line);
      Dots(dc, mid, cy, l.stateLeft, cy, line);
    }
  }
  if ((style & TVS_HASBUTTONS) && l.hasButtonColumn && HasChildren(n)) {
    PaintButton(dc, l.buttonLeft + s.indent / 2, cy, Expanded(n));
  }
  UINT stateImg = StateImage(n);
  if (s.stateList && stateImg > 0) {
    ImageList_Draw(s.stateList, int(stateImg), dc, l.stateLeft, y + (h - 16) / 2, ILD_NORMAL);
  } else if ((style & TVS_CHECKBOXES) && stateImg > 0) {
    PaintCheckBox(dc, l.stateLeft + 1, cy, stateImg == 2);
  }
  if (s.normal) {
    int cx = 0, icy = 0;
    ImageList_GetIconSize(s.normal, &cx, &icy);
    int img = (n->state & TVIS_SELECTED) ? n->selectedImage : n->image;
    ImageList_Draw(s.normal, img, dc, l.iconLeft, y + (h - icy) / 2, ILD_TRANSPARENT);
  }
  // The item being edited loses its highlight as caret, since the editor lies over its label.
  bool selected = (n == s.caret && s.editing != n) || n == s.dropHilite;
  // The drop target is lit even without focus. A selected item without focus is grey with
  // TVS_SHOWSELALWAYS and otherwise looks unselected.
  bool lit = selected && (s.focus || n == s.dropHilite);
  bool grey = selected && !lit && (style & TVS_SHOWSELALWAYS);
  RECT label{l.labelLeft, y, (style & TVS_FULLROWSELECT) ? width : l.labelRight, y + h};
  if (lit || grey) FillSolid(dc, label, GetSysColor(lit ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  SelectObject(dc, FontFor(s, n));
  SetBkMode(dc, TRANSPARENT);
  bool hot = n == s.hot && (style & TVS_TRACKSELECT);
  SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : hot ? COLOR_HOTLIGHT : COLOR_WINDOWTEXT));
  RECT text{l.labelLeft + 2, y, l.labelRight, y + h};
  DrawText(dc, n->text.c_str(), int(n->text.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (hot) DrawLine(dc, text.left, cy + 6, l.labelRight - 2, cy + 6, GetSysColor(COLOR_HOTLIGHT));
  if (n == s.caret && s.focus && s.editing != n) {
    RECT f{l.labelLeft, y, label.right, y + h};
    DrawFocusRect(dc, &f);
  }
}

void Paint(HWND hwnd, HDC dc, TreeState& s) {
  RECT client;
  GetClientRect(hwnd, &client);
  FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
  const auto& rows = Rows(s);
  int h = ItemHeight(s);
  // One row more than fits whole, to cover the part of a row at the bottom edge.
  int last = std::min(int(rows.size()), s.topRow + VisibleRows(hwnd, s) + 1);
  for (int r = s.topRow; r < last; r++) {
    PaintRow(hwnd, dc, s, rows[size_t(r)], (r - s.topRow) * h, client.right);
  }
}

// ---- input ----

void UserSelect(HWND hwnd, TreeState& s, Node* n, UINT action) {
  // A null item is ignored here, whereas passing it to Select would clear the selection.
  if (n) Select(hwnd, s, n, action);
}

// The parent sees the key first, and a nonzero answer swallows it. The movement keys then pick a
// target by row number.
void KeyDown(HWND hwnd, TreeState& s, WPARAM key) {
  NMTVKEYDOWN kd;
  kd.wVKey = WORD(key);
  if (NotifyParent(hwnd, &kd.hdr, TVN_KEYDOWN) || !IsWindow(hwnd)) return;
  const auto& rows = Rows(s);
  if (rows.empty()) return;
  // -1 without a selection, so that Down lands on the first row.
  int row = s.caret ? RowOf(s, s.caret) : -1;
  int vis = VisibleRows(hwnd, s), count = int(rows.size());
  // Clamping lets the cases below step past either end, which then means the first or last row.
  auto at = [&](int r) { return rows[size_t(std::clamp(r, 0, count - 1))]; };
  Node* c = s.caret;
  switch (key) {
    case VK_UP: UserSelect(hwnd, s, at(row < 0 ? 0 : row - 1), TVC_BYKEYBOARD); break;
    case VK_DOWN: UserSelect(hwnd, s, at(row + 1), TVC_BYKEYBOARD); break;
    case VK_HOME: UserSelect(hwnd, s, at(0), TVC_BYKEYBOARD); break;
    case VK_END: UserSelect(hwnd, s, at(count - 1), TVC_BYKEYBOARD); break;
    // Moves by one row less than a page, so one row stays in view as context: from row 20 with 10
    // visible rows to 11.
    case VK_PRIOR: UserSelect(hwnd, s, at(row - (vis - 1)), TVC_BYKEYBOARD); break;
    case VK_NEXT: UserSelect(hwnd, s, at(row + (vis - 1)), TVC_BYKEYBOARD); break;
    case VK_LEFT:
      if (!c) break;
      // An open item closes first; pressing the key again goes to the parent.
      if (Expanded(c) && HasChildren(c)) {
        SetExpanded(hwnd, s, c, TVE_COLLAPSE, true);
      } else if (c->parent != &s.root) {
        UserSelect(hwnd, s, c->parent, TVC_BYKEYBOARD);
      }
      break;
    case VK_RIGHT:
      // Opens a closed item, or enters an open one. An item may claim children and have none yet,
      // so first is tested before moving there.
      if (!c || !HasChildren(c)) break;
      if (!Expanded(c)) {
        SetExpanded(hwnd, s, c, TVE_EXPAND, true);
      } else if (c->first) {
        UserSelect(hwnd, s, c->first, TVC_BYKEYBOARD);
      }
      break;
    case VK_ADD:
      if (c) SetExpanded(hwnd, s, c, TVE_EXPAND, true);
      break;
    case VK_SUBTRACT:
      if (c) SetExpanded(hwnd, s, c, TVE_COLLAPSE, true);
      break;
    case VK_SPACE:
      if (c && CheckBoxes(hwnd)) ToggleCheck(hwnd, s, c);
      break;
    case VK_RETURN: {
      NMHDR h;
      NotifyParent(hwnd, &h, NM_RETURN);
      break;
    }
    case VK_F2:
      if (c && (StyleOf(hwnd) & TVS_EDITLABELS)) BeginEdit(hwnd, s, c);
      break;
  }
}

// Ends any label edit, takes the focus, then acts on the part that was hit: a button toggles, a
// check box flips, and icon or label selects, or toggles on a double click.
void LeftDown(HWND hwnd, TreeState& s, LPARAM lParam, bool dbl) {
  if (s.edit) EndEdit(hwnd, s, false);
  // The second press of a double click stops the edit that the first one may have scheduled.
  KillTimer(hwnd, kEditTimer);
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  UINT flags = 0;
  Node* n = HitTest(hwnd, s, PointOf(lParam), &flags);
  // Set before the test for an item, because LeftUp reports a click on empty space as well.
  s.leftPressed = true;
  s.pressedAlreadySelected = nullptr;
  if (!n) return;
  uintptr_t id = n->id;
  DWORD style = StyleOf(hwnd);
  if (flags & TVHT_ONITEMBUTTON) {
    SetExpanded(hwnd, s, n, TVE_TOGGLE, true);
    return;
  }
  if ((flags & TVHT_ONITEMSTATEICON) && CheckBoxes(hwnd)) {
    ToggleCheck(hwnd, s, n);
    return;
  }
  // With TVS_FULLROWSELECT the indent and the space right of the label count as the item too.
  bool onItem = (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) ||
                ((style & TVS_FULLROWSELECT) && (flags & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT)));
  if (!onItem) return;
  if (dbl) {
    NMHDR h;
    if (NotifyParent(hwnd, &h, NM_DBLCLK) || !IsWindow(hwnd)) return;
    if ((n = Find(s, HandleFrom<HTREEITEM>(id)))) SetExpanded(hwnd, s, n, TVE_TOGGLE, true);
    return;
  }
  // Recorded before selecting: a first click that merely selects the item must not lead to
  // editing.
  if (n == s.caret && (flags & TVHT_ONITEMLABEL)) s.pressedAlreadySelected = n;
  UserSelect(hwnd, s, n, TVC_BYMOUSE);
}

void LeftUp(HWND hwnd, TreeState& s, LPARAM lParam) {
  // A release whose press did not begin in this tree is not a click.
  if (!s.leftPressed) return;
  s.leftPressed = false;
  UINT flags = 0;
  Node* n = HitTest(hwnd, s, PointOf(lParam), &flags);
  NMHDR h;
  // After this notification n is only compared, not dereferenced. Forget clears
  // pressedAlreadySelected, so a deleted item cannot match it.
  if (NotifyParent(hwnd, &h, NM_CLICK) || !IsWindow(hwnd)) return;
  // A second click on the selected item's label starts editing, unless a double click follows.
  if (n && n == s.pressedAlreadySelected && (flags & TVHT_ONITEMLABEL) &&
      (StyleOf(hwnd) & TVS_EDITLABELS)) {
    // The wait leaves time for a double click, whose press kills the timer.
    SetTimer(hwnd, kEditTimer, 500, nullptr);
  }
}

}  // namespace

LRESULT TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<TreeState> keep;
  LRESULT result;
  if (ControlPrologue(States(), hwnd, msg, wParam, lParam, &keep, Paint, &result)) return result;
  TreeState& s = *keep;
  switch (msg) {
    case WM_SIZE:
      UpdateScroll(hwnd, s);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_STYLECHANGED:
      // Items inserted before the style was set get the unchecked image, as Insert gives to new
      // ones.
      if (CheckBoxes(hwnd)) {
        for (auto& [id, n] : s.nodes) {
          if (StateImage(n.get()) == 0) n->state |= INDEXTOSTATEIMAGEMASK(1);
        }
      }
      Dirty(hwnd, s);
      return 0;
    case WM_SETFONT:
      s.font = HandleFrom<HFONT>(wParam);
      // The bold variant was derived from the old font; FontFor makes a new one when needed.
      if (s.boldFont) DeleteObject(s.boldFont);
      s.boldFont = nullptr;
      // The font decides the row height and so how many rows fit.
      UpdateScroll(hwnd, s);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return LRESULT(HandleValue(s.font));
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      s.focus = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, FALSE);
      NMHDR h;
      NotifyParent(hwnd, &h, s.focus ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(hwnd, s, wParam);
      return 0;
    case WM_CHAR: return 0;
    case WM_LBUTTONDOWN: LeftDown(hwnd, s, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: LeftDown(hwnd, s, lParam, true); return 0;
    case WM_LBUTTONUP: LeftUp(hwnd, s, lParam); return 0;
    case WM_RBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      return 0;
    case WM_RBUTTONUP: {
      NMHDR h;
      if (NotifyParent(hwnd, &h, NM_RCLICK) || !IsWindow(hwnd)) return 0;
      // The default handling turns the release into WM_CONTEXTMENU, which a nonzero answer to
      // NM_RCLICK prevents.
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_MOUSEMOVE:
      if (StyleOf(hwnd) & TVS_TRACKSELECT) {
        UINT flags = 0;
        Node* n = HitTest(hwnd, s, PointOf(lParam), &flags);
        if (!(flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON))) n = nullptr;
        // Repaints only when the item under the pointer changes, not on each move.
        if (n != s.hot) {
          s.hot = n;
          InvalidateRect(hwnd, nullptr, FALSE);
        }
      }
      return 0;
    case WM_TIMER:
      if (wParam == kEditTimer) {
        KillTimer(hwnd, kEditTimer);
        // The selection may have moved since the click, so editing starts only if the clicked item
        // is still the caret.
        if (s.caret && s.caret == s.pressedAlreadySelected) BeginEdit(hwnd, s, s.caret);
      }
      return 0;
    case WM_MOUSEWHEEL:
      // One notch of 120 scrolls 3 rows. Multiplying first lets finer wheels work: a delta of 40
      // still gives 1 row.
      ScrollTo(hwnd, s, s.topRow - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL: {
      // A nonzero lParam comes from a separate scroll bar control, not from the window's own bar.
      if (lParam) return 0;
      int vis = VisibleRows(hwnd, s);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollTo(hwnd, s, s.topRow - 1); break;
        case SB_LINEDOWN: ScrollTo(hwnd, s, s.topRow + 1); break;
        case SB_PAGEUP: ScrollTo(hwnd, s, s.topRow - vis); break;
        case SB_PAGEDOWN: ScrollTo(hwnd, s, s.topRow + vis); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(hwnd, s, HIWORD(wParam)); break;
        case SB_TOP: ScrollTo(hwnd, s, 0); break;
        case SB_BOTTOM: ScrollTo(hwnd, s, int(Rows(s).size())); break;
      }
      return 0;
    }
    case TVM_INSERTITEM: {
      HTREEITEM h = Insert(hwnd, s, reinterpret_cast<const TVINSERTSTRUCT*>(lParam));
      // Posts one update for a whole burst of insertions.
      if (h && !s.scrollPending) {
        s.scrollPending = true;
        PostMessage(hwnd, kUpdateScroll, 0, 0);
      }
      return LRESULT(HandleValue(h));
    }
    case kUpdateScroll:
      // Reset first, so that an insertion from now on posts a new update.
      s.scrollPending = false;
      UpdateScroll(hwnd, s);
      return 0;
    case TVM_DELETEITEM:
      return Delete(hwnd, s, HandleFrom<HTREEITEM>(uintptr_t(lParam))) ? TRUE : FALSE;
    case TVM_EXPAND: {
      Node* n = Find(s, HandleFrom<HTREEITEM>(uintptr_t(lParam)));
      // Only the low byte selects the action; flags above it are ignored.
      BOOL ok = SetExpanded(hwnd, s, n, wParam & 0xFF, false) ? TRUE : FALSE;
      if (IsWindow(hwnd)) UpdateScroll(hwnd, s);
      return ok;
    }
    case TVM_GETCOUNT: return LRESULT(s.nodes.size());
    case TVM_GETINDENT: return s.indent;
    case TVM_SETINDENT:
      // The floor of 4 keeps the columns from collapsing or turning negative.
      s.indent = std::max(int(wParam), 4);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case TVM_GETITEMHEIGHT: return ItemHeight(s);
    case TVM_GETVISIBLECOUNT: return VisibleRows(hwnd, s);
    case TVM_GETIMAGELIST:
      return LRESULT(HandleValue(wParam == TVSIL_STATE ? s.stateList : s.normal));
    case TVM_SETIMAGELIST: {
      HIMAGELIST list = HandleFrom<HIMAGELIST>(uintptr_t(lParam));
      HIMAGELIST& slot = wParam == TVSIL_STATE ? s.stateList : s.normal;
      HIMAGELIST old = slot;
      slot = list;
      UpdateScroll(hwnd, s);
      InvalidateRect(hwnd, nullptr, FALSE);
      // The previous list goes back to the sender; the tree does not destroy image lists.
      return LRESULT(HandleValue(old));
    }
    case TVM_GETNEXTITEM:
      return LRESULT(HandleValue(NextItem(hwnd, s, wParam, HandleFrom<HTREEITEM>(uintptr_t(lParam)))));
    case TVM_SELECTITEM: {
      HTREEITEM h = HandleFrom<HTREEITEM>(uintptr_t(lParam));
      Node* n = Find(s, h);
      // A null handle is allowed, and clears the selection or the drop target; an unknown one
      // fails.
      if (h && !n) return FALSE;
      switch (wParam) {
        case TVGN_CARET: return Select(hwnd, s, n, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
          s.dropHilite = n;
          InvalidateRect(hwnd, nullptr, FALSE);
          return TRUE;
        case TVGN_FIRSTVISIBLE:
          if (!n) return FALSE;
          EnsureVisible(hwnd, s, n);
          // Comes after EnsureVisible, which opens the ancestors and so gives the item a row. Near
          // the end of the tree ScrollTo stops earlier and the item is not at the top.
          ScrollTo(hwnd, s, RowOf(s, n));
          return TRUE;
      }
      return FALSE;
    }
    case TVM_GETITEM: return GetItem(s, reinterpret_cast<TVITEM*>(lParam));
    case TVM_SETITEM: return SetItem(hwnd, s, reinterpret_cast<const TVITEM*>(lParam));
    case TVM_GETITEMSTATE: {
      Node* n = Find(s, HandleFrom<HTREEITEM>(wParam));
      return n ? LRESULT(n->state & UINT(lParam)) : 0;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      info->hItem = HandleOf(HitTest(hwnd, s, info->pt, &info->flags));
      return LRESULT(HandleValue(info->hItem));
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      HTREEITEM h;
      // The caller passes the item handle in the first bytes of the rectangle. It is copied out
      // before ItemRect overwrites them, and memcpy avoids reading a RECT as another type.
      memcpy(&h, r, sizeof h);
      Node* n = Find(s, h);
      return n && ItemRect(hwnd, s, n, wParam != 0, r) ? TRUE : FALSE;
    }
    case TVM_ENSUREVISIBLE: {
      Node* n = Find(s, HandleFrom<HTREEITEM>(uintptr_t(lParam)));
      if (!n) return FALSE;
      EnsureVisible(hwnd, s, n);
      return TRUE;
    }
    case TVM_EDITLABEL:
      return LRESULT(HandleValue(BeginEdit(hwnd, s, Find(s, HandleFrom<HTREEITEM>(uintptr_t(lParam))))));
    case TVM_ENDEDITLABELNOW: {
      if (!s.edit) return FALSE;
      // A nonzero wParam discards the text.
      EndEdit(hwnd, s, wParam != 0);
      return TRUE;
    }
    case TVM_GETEDITCONTROL: return LRESULT(HandleValue(s.edit));
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace tarn::win
