// "SysTreeView32": structure and GETNEXTITEM order, stale handles, expansion and selection
// notifications, hit-test codes at computed points, check boxes, label editing.
#include "control_fixture.h"

namespace tarn::win::testing {
namespace {

class TreeTest : public ControlTest {
 protected:
  HWND tree = nullptr;

  void SetUp() override {
    ControlTest::SetUp();
    tree = Make("SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 10, 10, 200,
                150);
  }
  // Gives back the new item's handle, or null if the insertion is refused. The mask names the text
  // alone, so the other item fields are not read. The cast is needed because the same structure
  // also serves for reading, where pszText is written to.
  HTREEITEM Add(HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCT ins;
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<char*>(text);
    return HandleFrom<HTREEITEM>(
        uintptr_t(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins))));
  }
  HTREEITEM Next(WPARAM flag, HTREEITEM item = nullptr) {
    return HandleFrom<HTREEITEM>(uintptr_t(
        SendMessage(tree, TVM_GETNEXTITEM, flag, LPARAM(HandleValue(item)))));
  }
  std::string TextOf(HTREEITEM item) {
    char buf[64] = {};
    TVITEM it;
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    if (!SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return "<none>";
    return buf;
  }
  UINT State(HTREEITEM item, UINT mask) {
    return UINT(SendMessage(tree, TVM_GETITEMSTATE, WPARAM(HandleValue(item)), LPARAM(mask)));
  }
  // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle it will fill,
  // hence the copy and the size check. On failure the result is all zeros, so that the handle's
  // bytes are not mistaken for coordinates.
  RECT ItemRect(HTREEITEM item, bool textOnly) {
    RECT r;
    static_assert(sizeof(RECT) >= sizeof(HTREEITEM));
    memcpy(static_cast<void*>(&r), &item, sizeof item);
    if (!SendMessage(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r))) return {};
    return r;
  }
  // Clicks nothing; it asks what lies at a point in the tree's own coordinates. The item is null
  // where the point belongs to no item.
  UINT Hit(int x, int y, HTREEITEM* item) {
    TVHITTESTINFO hi;
    hi.pt = {x, y};
    SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi));
    *item = hi.hItem;
    return hi.flags;
  }
};

TEST_F(TreeTest, NextItemOrderAndCount) {
  HTREEITEM a = Add(TVI_ROOT, "A"), b = Add(TVI_ROOT, "B");
  HTREEITEM a1 = Add(a, "A1"), a2 = Add(a, "A2");
  HTREEITEM first = Add(TVI_ROOT, "0", TVI_FIRST);
  // Naming a1 puts the new item between A1 and A2, although A2 is already there. The tree is now
  // 0, A, B at the root with A1, A1b, A2 under A: six items.
  HTREEITEM mid = Add(a, "A1b", a1);
  EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(Next(TVGN_ROOT), first);
  EXPECT_EQ(Next(TVGN_NEXT, first), a);
  EXPECT_EQ(Next(TVGN_NEXT, a), b);
  EXPECT_EQ(Next(TVGN_NEXT, b), nullptr);
  EXPECT_EQ(Next(TVGN_PREVIOUS, a), first);
  EXPECT_EQ(Next(TVGN_CHILD, a), a1);
  EXPECT_EQ(Next(TVGN_NEXT, a1), mid);
  EXPECT_EQ(Next(TVGN_NEXT, mid), a2);
  EXPECT_EQ(Next(TVGN_PARENT, a2), a);
  EXPECT_EQ(Next(TVGN_PARENT, a), nullptr);
  // With no item given, the child lookup starts from the root, so it gives the same answer as
  // TVGN_ROOT.
  EXPECT_EQ(Next(TVGN_CHILD, nullptr), first);
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), first);
  // Visible order skips collapsed children until their parent opens.
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a), b);
  SendMessage(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(HandleValue(a)));
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a), a1);
  EXPECT_EQ(Next(TVGN_PREVIOUSVISIBLE, b), a2);
  EXPECT_EQ(Next(TVGN_LASTVISIBLE), b);
  // Sorted insertion.
  HTREEITEM c = Add(TVI_ROOT, "AB", TVI_SORT);
  EXPECT_EQ(Next(TVGN_NEXT, a), c);
}

TEST_F(TreeTest, StaleHandlesAnswerZero) {
  HTREEITEM a = Add(TVI_ROOT, "A");
  HTREEITEM a1 = Add(a, "A1");
  SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(HandleValue(a1)));
  // Deleting the parent takes its child along, so the count drops from 2 to 0 and the selection,
  // which was the child, goes too.
  EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, LPARAM(HandleValue(a))));
  EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Next(TVGN_CARET), nullptr);
  HTREEITEM junk = HandleFrom<HTREEITEM>(0xDEAD0);
  // Covers three kinds of dead handle: an item deleted directly, one deleted along with its
  // parent, and a value that was not given out by the tree.
  for (HTREEITEM h : {a, a1, junk}) {
    SCOPED_TRACE(HandleValue(h));
    LPARAM l = LPARAM(HandleValue(h));
    EXPECT_FALSE(SendMessage(tree, TVM_DELETEITEM, 0, l));
    EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, l));
    EXPECT_FALSE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, l));
    EXPECT_FALSE(SendMessage(tree, TVM_ENSUREVISIBLE, 0, l));
    EXPECT_EQ(SendMessage(tree, TVM_EDITLABEL, 0, l), 0);
    EXPECT_EQ(Next(TVGN_NEXT, h), nullptr);
    EXPECT_EQ(Next(TVGN_CHILD, h), nullptr);
    EXPECT_EQ(Next(TVGN_PARENT, h), nullptr);
    EXPECT_EQ(TextOf(h), "<none>");
    EXPECT_EQ(State(h, 0xFFFF), 0u);
    EXPECT_EQ(ItemRect(h, true).right, 0);
    TVITEM it;
    it.mask = TVIF_TEXT;
    it.hItem = h;
    it.pszText = const_cast<char*>("x");
    EXPECT_FALSE(SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
    TVINSERTSTRUCT ins;
    ins.hParent = h;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<char*>("hijo");
    // An insertion under a dead parent has to fail; falling back to the root would leave the item
    // in the wrong place.
    EXPECT_EQ(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)), 0);
  }
}

TEST_F(TreeTest, ExpandAndSelectTellTheParent) {
  HTREEITEM a = Add(TVI_ROOT, "A"), b = Add(TVI_ROOT, "B");
  HTREEITEM a1 = Add(a, "A1");
  // Only the first programmatic expansion is announced.
  SendMessage(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(HandleValue(a)));
  SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, LPARAM(HandleValue(a)));
  SendMessage(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(HandleValue(a)));
  // Three messages were sent, yet one pair of notifications is expected: neither the collapse nor
  // the second expansion adds any.
  std::vector<UINT> want{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED};
  EXPECT_EQ(Codes(WM_NOTIFY), want);
  EXPECT_EQ(State(a, TVIS_EXPANDED), UINT(TVIS_EXPANDED));
  EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(HandleValue(b))));  // no children
  Notes().clear();
  EXPECT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(HandleValue(a1))));
  std::vector<UINT> sel{TVN_SELCHANGING, TVN_SELCHANGED};
  EXPECT_EQ(Codes(WM_NOTIFY), sel);
  EXPECT_EQ(Next(TVGN_CARET), a1);
  EXPECT_EQ(State(a1, TVIS_SELECTED), UINT(TVIS_SELECTED));
  // The parent can refuse a change of selection.
  NotifyAnswer() = TRUE;
  EXPECT_FALSE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(HandleValue(b))));
  EXPECT_EQ(Next(TVGN_CARET), a1);
  NotifyAnswer() = 0;
  // Collapsing the branch of the selection moves it to the collapsed item.
  SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, LPARAM(HandleValue(a)));
  EXPECT_EQ(Next(TVGN_CARET), a);
  // Deleting the selection selects its sibling.
  SendMessage(tree, TVM_DELETEITEM, 0, LPARAM(HandleValue(a)));
  EXPECT_EQ(Next(TVGN_CARET), b);
  // Counted since the notes were last cleared: one for A and one for its child A1.
  EXPECT_EQ(Count(WM_NOTIFY, TVN_DELETEITEM), 2);
}

TEST_F(TreeTest, HitTestCodesAtComputedPoints) {
  HTREEITEM a = Add(TVI_ROOT, "Carpeta"), b = Add(TVI_ROOT, "Hoja");
  // The child stays hidden while its parent is collapsed, so "Hoja" is in the second row. The
  // click points below rely on this.
  Add(a, "Dentro");
  RECT text = ItemRect(a, true);
  int indent = int(SendMessage(tree, TVM_GETINDENT, 0, 0));
  int h = int(SendMessage(tree, TVM_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(text.right, text.left);
  EXPECT_EQ(text.left, indent);  // one level of lines at the root
  struct Case {
    const char* name;
    int x, y;
    UINT flags;
    HTREEITEM item;
  };
  int mid = h / 2;
  // The first row's middle is at h / 2 and the second's at h + h / 2. Half an indent from the left
  // is the middle of the button column, where an item without children reports its indent. 3 * h +
  // 2 is below both rows, and 500 is outside the 200-pixel width.
  const Case cases[] = {
      {"button", indent / 2, mid, TVHT_ONITEMBUTTON, a},
      {"no button without children", indent / 2, h + mid, TVHT_ONITEMINDENT, b},
      {"label", text.left + 3, mid, TVHT_ONITEMLABEL, a},
      {"right of the label", text.right + 5, mid, TVHT_ONITEMRIGHT, a},
      {"below the items", 20, 3 * h + 2, TVHT_NOWHERE, nullptr},
      {"above", 20, -5, TVHT_ABOVE, nullptr},
      {"right of the window", 500, 5, TVHT_TORIGHT, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HTREEITEM got;
    EXPECT_EQ(Hit(c.x, c.y, &got), c.flags);
    EXPECT_EQ(got, c.item);
  }
  // A click on the button shows the children, a second hides them.
  ClickAt(tree, indent / 2, mid);
  EXPECT_EQ(State(a, TVIS_EXPANDED), UINT(TVIS_EXPANDED));
  EXPECT_EQ(Count(WM_NOTIFY, TVN_ITEMEXPANDED), 1);
  // Keeps the two clicks from counting as a double click, so that each works the button on its
  // own.
  headless::AdvanceClock(1000);
  ClickAt(tree, indent / 2, mid);
  EXPECT_EQ(State(a, TVIS_EXPANDED), 0u);
  EXPECT_EQ(Count(WM_NOTIFY, TVN_ITEMEXPANDED), 2);
  // A click on a label selects the item and tells NM_CLICK.
  headless::AdvanceClock(1000);
  // The branch is closed again, so the second row is "Hoja". Both items are at the root, so the
  // label of the first gives the right x for the second as well.
  ClickAt(tree, text.left + 3, h + mid);
  EXPECT_EQ(Next(TVGN_CARET), b);
  EXPECT_GE(Count(WM_NOTIFY, NM_CLICK), 1);
}

TEST_F(TreeTest, CheckBoxesThroughStateImages) {
  HTREEITEM a = Add(TVI_ROOT, "Uno");
  SetWindowLongPtr(tree, GWL_STYLE, GetWindowLongPtr(tree, GWL_STYLE) | TVS_CHECKBOXES);
  // Turning the style on later also reaches items that already exist. State image 1 is the empty
  // box and 2 the ticked one.
  EXPECT_EQ(State(a, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  HTREEITEM b = Add(TVI_ROOT, "Dos");
  EXPECT_EQ(State(b, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  RECT text = ItemRect(a, true);
  HTREEITEM got;
  // The box is drawn directly to the left of the label, so 8 pixels before the text falls inside
  // it.
  EXPECT_EQ(Hit(text.left - 8, 5, &got), UINT(TVHT_ONITEMSTATEICON));
  ClickAt(tree, text.left - 8, 5);
  EXPECT_EQ(State(a, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(HandleValue(a)));
  SetFocus(tree);
  // Space works on the selected item and needs the focus in the tree. The click had ticked the
  // box, so this clears it.
  headless::KeyPress(VK_SPACE);
  headless::Pump();
  EXPECT_EQ(State(a, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  TVITEM it;
  it.mask = TVIF_STATE;
  it.hItem = b;
  it.state = INDEXTOSTATEIMAGEMASK(2) | TVIS_BOLD;
  // The mask says which bits to change, and the others keep their values. The image number sits in
  // bits 12 to 15, so index 2 is 0x2000 and does not collide with the bold flag.
  it.stateMask = TVIS_STATEIMAGEMASK | TVIS_BOLD;
  SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(State(b, TVIS_STATEIMAGEMASK | TVIS_BOLD), INDEXTOSTATEIMAGEMASK(2) | TVIS_BOLD);
}

// Lets a test decide how the parent answers label editing and see what text it was offered. The
// shared values are static because a window procedure has no object to work on, so a value that is
// changed stays changed until it is set back.
class LabelEditTest : public TreeTest {
 protected:
  static std::string& Edited() {
    static std::string s;
    return s;
  }
  // True when the last TVN_ENDLABELEDIT came without text, which is how a cancelled edit is
  // reported.
  static bool& SawNull() {
    static bool b;
    return b;
  }
  static bool& Forbid() {
    static bool b;
    return b;
  }
  // Answers TVN_ENDLABELEDIT with NotifyAnswer() and TVN_BEGINLABELEDIT with Forbid().
  static LRESULT EditParent(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // The usual procedure runs first, so the notes are recorded as in the other tests and its
    // reply is at hand for the end of the edit.
    LRESULT r = ParentProc(hwnd, msg, w, l);
    if (msg != WM_NOTIFY) return r;
    UINT code = reinterpret_cast<NMHDR*>(l)->code;
    if (code == TVN_ENDLABELEDIT) {
      auto* di = reinterpret_cast<NMTVDISPINFO*>(l);
      SawNull() = di->item.pszText == nullptr;
      // Makes a copy, because the text in the notification need not outlive the message.
      Edited() = di->item.pszText ? di->item.pszText : "";
      return r;
    }
    // Everything else gets 0. If NotifyAnswer() were returned here too, a TRUE meant for the end
    // of the edit would already forbid its beginning.
    return code == TVN_BEGINLABELEDIT ? LRESULT(Forbid()) : 0;
  }
};

TEST_F(LabelEditTest, EnterKeepsTheTextEscapeGivesNull) {
  SetWindowLongPtr(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditParent));
  HTREEITEM a = Add(TVI_ROOT, "viejo");
  struct Case {
    int key;
    LRESULT answer;
    bool null;
    const char* label;
  };
  // The rows work on one item in turn. The first changes "viejo" to "nuevo"; the other two type
  // "otro", which must not stick, once because the parent refuses it and once because of Escape.
  const Case cases[] = {
      {VK_RETURN, TRUE, false, "nuevo"},
      {VK_RETURN, FALSE, false, "nuevo"},  // the parent refuses: the label stays
      {VK_ESCAPE, TRUE, true, "nuevo"},
  };
  std::string label = "viejo";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Notes().clear();
    NotifyAnswer() = c.answer;
    HWND edit = HandleFrom<HWND>(uintptr_t(SendMessage(tree, TVM_EDITLABEL, 0, LPARAM(HandleValue(a)))));
    ASSERT_TRUE(IsWindow(edit));
    EXPECT_EQ(HandleFrom<HWND>(uintptr_t(SendMessage(tree, TVM_GETEDITCONTROL, 0, 0))), edit);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Count(WM_NOTIFY, TVN_BEGINLABELEDIT), 1);
    // Selects the old label so that the typed text replaces it and is not added to it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    headless::TypeText(c.answer == TRUE && c.key == VK_RETURN ? "nuevo" : "otro");
    headless::KeyPress(c.key);
    headless::Pump();
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(SawNull(), c.null);
    // After Escape no text was offered, so there is nothing to compare.
    if (!c.null) {
      EXPECT_EQ(Edited(), c.answer == TRUE ? "nuevo" : "otro");
    }
    EXPECT_EQ(TextOf(a), c.label);
    EXPECT_EQ(GetFocus(), tree);
  }
  // The parent can forbid editing.
  Forbid() = true;
  EXPECT_EQ(SendMessage(tree, TVM_EDITLABEL, 0, LPARAM(HandleValue(a))), 0);
  // Has to be set back before the edits below, which would otherwise be refused.
  Forbid() = false;
  // Ending at once, and deleting the item being edited.
  HWND edit = HandleFrom<HWND>(uintptr_t(SendMessage(tree, TVM_EDITLABEL, 0, LPARAM(HandleValue(a)))));
  ASSERT_TRUE(IsWindow(edit));
  // TRUE ends the edit by cancelling it, so the label is not changed.
  EXPECT_TRUE(SendMessage(tree, TVM_ENDEDITLABELNOW, TRUE, 0));
  EXPECT_FALSE(IsWindow(edit));
  edit = HandleFrom<HWND>(uintptr_t(SendMessage(tree, TVM_EDITLABEL, 0, LPARAM(HandleValue(a)))));
  SendMessage(tree, TVM_DELETEITEM, 0, LPARAM(HandleValue(a)));
  // The edit window belongs to the item's label, so it has to go when the item is deleted.
  EXPECT_FALSE(IsWindow(edit));
}

TEST_F(TreeTest, KeyboardNavigationAndScrolling) {
  std::vector<HTREEITEM> items;
  for (int i = 0; i < 30; i++) items.push_back(Add(TVI_ROOT, ("item " + std::to_string(i)).c_str()));
  HTREEITEM child = Add(items[0], "hijo");
  SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(HandleValue(items[0])));
  SetFocus(tree);
  headless::KeyPress(VK_RIGHT);  // expands
  headless::KeyPress(VK_RIGHT);  // into the child
  headless::Pump();
  EXPECT_EQ(Next(TVGN_CARET), child);
  // From the child, Left goes to items[0], which stays open. The first Down therefore returns to
  // the child and the second reaches items[1].
  headless::KeyPress(VK_LEFT);  // back to the parent
  headless::KeyPress(VK_DOWN);
  headless::KeyPress(VK_DOWN);
  headless::Pump();
  EXPECT_EQ(Next(TVGN_CARET), items[1]);
  headless::KeyPress(VK_END);
  headless::Pump();
  EXPECT_EQ(Next(TVGN_CARET), items[29]);
  // The tree was made without this style. It appears once the rows no longer fit in the 150-pixel
  // height.
  EXPECT_TRUE(GetWindowLongPtr(tree, GWL_STYLE) & WS_VSCROLL);
  EXPECT_NE(Next(TVGN_FIRSTVISIBLE), items[0]);
  SendMessage(tree, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[0]);
  SendMessage(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  // One notch moves three rows. The rows are items[0], its child, items[1] and items[2], so the
  // fourth one comes to the top.
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[2]);  // items[0]'s child is showing
  SendMessage(tree, TVM_ENSUREVISIBLE, 0, LPARAM(HandleValue(items[29])));
  EXPECT_GT(ItemRect(items[29], false).bottom, 0);
  // The root handle stands for the whole tree, so one message deletes every item.
  SendMessage(tree, TVM_DELETEITEM, 0, LPARAM(HandleValue(TVI_ROOT)));
  EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 0);
}

}  // namespace
}  // namespace tarn::win::testing
