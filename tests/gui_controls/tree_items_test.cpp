/*
 * Checks nested tree building, insertion by position, depth-first search and save/restore against
 * a tree kept in a map and vectors. The tested functions reach the tree through the TreeItems
 * interface, and the tests read the result back as one line of text from outline(). Handle 0 has
 * two meanings: as a parent it is the root level, as a result it says there is no such item. The
 * building state lives in a TreeBuilding beside the tree, so the same pair must be passed through
 * a whole run of BeginTree, TreeItem and EndTree.
 */
#include "gui/controls/tree_items.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tarn {
namespace {

// A tree in memory, answering as the tree control does.
class MemoryTree : public TreeItems {
 public:
  struct Node {
    TreeHandle parent = 0;
    std::string text;
    std::vector<TreeHandle> children;
    Look look;
  };

  TreeHandle insert(TreeHandle parent, TreeHandle after, std::string_view text,
                    int image) override {
    // A parent that was never handed out is refused before a handle is used up; parent 0 passes
    // because it names the root level.
    if (parent && !nodes.count(parent)) return 0;
    TreeHandle h = next++;
    nodes[h] = Node{parent, std::string(text), {}, {}};
    nodes[h].look.image = nodes[h].look.selectedImage = image;
    auto& list = children(parent);
    // An unknown `after` leaves the position at the end, so the item is appended just as with
    // kTreeLast.
    auto at = list.end();
    if (after == kTreeFirst) at = list.begin();
    else if (after != kTreeLast)
      for (auto i = list.begin(); i != list.end(); ++i)
        if (*i == after) at = i + 1;
    list.insert(at, h);
    return h;
  }
  TreeHandle parent(TreeHandle item) override {
    return nodes.count(item) ? nodes[item].parent : 0;
  }
  TreeHandle firstChild(TreeHandle item) override {
    if (item && !nodes.count(item)) return 0;
    auto& list = children(item);
    return list.empty() ? 0 : list.front();
  }
  TreeHandle nextSibling(TreeHandle item) override {
    if (!nodes.count(item)) return 0;
    auto& list = children(nodes[item].parent);
    // The bound stops one short of the end, so list[i + 1] always exists and the last child falls
    // through to 0.
    for (size_t i = 0; i + 1 < list.size(); ++i)
      if (list[i] == item) return list[i + 1];
    return 0;
  }
  std::string text(TreeHandle item) override {
    return nodes.count(item) ? nodes[item].text : "";
  }
  // The item must come from insert(): operator[] would add an empty node for any other handle.
  Look look(TreeHandle item) override { return nodes[item].look; }
  void setLook(TreeHandle item, const Look& l) override { nodes[item].look = l; }

  // "A(A1 A2) B": the outline of the tree, children in parentheses.
  std::string outline(TreeHandle parent = 0) {
    std::string out;
    for (TreeHandle c = firstChild(parent); c; c = nextSibling(c)) {
      if (!out.empty()) out += ' ';
      out += nodes[c].text;
      if (firstChild(c)) out += "(" + outline(c) + ")";
    }
    return out;
  }

  std::vector<TreeHandle>& children(TreeHandle parent) {
    return parent ? nodes[parent].children : roots;
  }

  std::map<TreeHandle, Node> nodes;
  std::vector<TreeHandle> roots;
  // Starts above 0 because 0 is reserved for the root level and for failure.
  TreeHandle next = 0x1000;
};

TEST(TreeItems, NestedBuilding) {
  struct Step {
    char op;  // B BeginTree, E EndTree, I TreeItem
    const char* text = nullptr;
  };
  // In the third case C lands under B, two EndTree calls climb back to the root level, and D
  // becomes A's sibling although the outermost BeginTree is never ended.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* outline;
  } cases[] = {
      {"two levels", {{'B'}, {'I', "A"}, {'B'}, {'I', "A1"}, {'I', "A2"}, {'E'}, {'I', "B"},
                      {'E'}},
       "A(A1 A2) B"},
      {"the demonstration's folders",
       {{'B'}, {'I', "Tarn"}, {'B'}, {'I', "Bin"}, {'I', "Include"}, {'I', "Lib32"},
        {'I', "Projects"}, {'E'}, {'E'}},
       "Tarn(Bin Include Lib32 Projects)"},
      {"three levels back to the root",
       {{'B'}, {'I', "A"}, {'B'}, {'I', "B"}, {'B'}, {'I', "C"}, {'E'}, {'E'}, {'I', "D"}},
       "A(B(C)) D"},
      {"items without BeginTree go to the root", {{'I', "A"}, {'I', "B"}}, "A B"},
      // after the outermost EndTree the building flag stays: BeginTree opens under the last item
      {"a second pass descends", {{'B'}, {'I', "A"}, {'E'}, {'B'}, {'I', "A1"}}, "A(A1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryTree tree;
    TreeBuilding b;
    for (const Step& s : c.steps) {
      if (s.op == 'B') BeginTree(b);
      else if (s.op == 'E') EndTree(b, tree);
      else EXPECT_NE(TreeItem(b, tree, false, 0, s.text, 0), 0u);
    }
    EXPECT_EQ(tree.outline(), c.outline);
  }
}

TEST(TreeItems, ExplicitParentAndPositions) {
  MemoryTree tree;
  TreeBuilding b;
  BeginTree(b);
  TreeHandle a = TreeItem(b, tree, false, 0, "A", 0);
  TreeItem(b, tree, false, 0, "B", 0);
  // The explicit parent overrides the current level: A1 goes under A although the builder is
  // adding at the root.
  TreeItem(b, tree, true, a, "A1", 2);
  EXPECT_EQ(tree.outline(), "A(A1) B");
  EXPECT_EQ(tree.look(tree.firstChild(a)).image, 1);  // 1-based images become 0-based
  EXPECT_EQ(tree.look(a).image, -1);                  // image 0: none
  struct {
    int position;
    const char* outline;
  } cases[] = {{0, "A1 x"}, {-3, "A1 x"}, {1, "x A1"}, {2, "A1 x"}, {9, "A1 x"}};
  // Positions count from 1, and 0, negative or too large ones append. Position 2 means after the
  // first child, which with a single child is also the end.
  for (auto c : cases) {
    SCOPED_TRACE(c.position);
    MemoryTree t;
    TreeHandle p = InsertTreeItem(t, 0, "P", 0, 0);
    InsertTreeItem(t, p, "A1", 0, 0);
    InsertTreeItem(t, p, "x", 0, c.position);
    EXPECT_EQ(t.outline(p), c.outline);
  }
  // Three children tell "after child n - 1" apart from a plain append, which the single-child
  // cases cannot do for position 2.
  MemoryTree t;
  TreeHandle p = InsertTreeItem(t, 0, "P", 0, 0);
  for (const char* s : {"1", "2", "3"}) InsertTreeItem(t, p, s, 0, 0);
  InsertTreeItem(t, p, "x", 0, 3);  // after the second child
  EXPECT_EQ(t.outline(p), "1 2 x 3");
  EXPECT_EQ(TreeItem(b, tree, true, 0xDEAD, "lost", 0), 0u);  // the tree refuses the parent
}

TEST(TreeItems, FindIsDepthFirst) {
  MemoryTree tree;
  TreeHandle a = InsertTreeItem(tree, 0, "A", 0, 0);
  TreeHandle a1 = InsertTreeItem(tree, a, "A1", 0, 0);
  TreeHandle deep = InsertTreeItem(tree, a1, "X", 0, 0);
  TreeHandle b = InsertTreeItem(tree, 0, "X", 0, 0);
  InsertTreeItem(tree, b, "B1", 0, 0);
  EXPECT_EQ(FindTreeItem(tree, "X"), deep);  // the grandchild comes before the next root
  EXPECT_EQ(FindTreeItem(tree, "B1"), tree.firstChild(b));
  EXPECT_EQ(FindTreeItem(tree, "x"), 0u);  // case-sensitive
  EXPECT_EQ(FindTreeItem(tree, "none"), 0u);
  MemoryTree empty;
  EXPECT_EQ(FindTreeItem(empty, "A"), 0u);
}

TEST(TreeItems, SavedTreeComesBackWithItsLook) {
  MemoryTree tree;
  TreeHandle a = InsertTreeItem(tree, 0, "A", 3, 0);
  TreeHandle a1 = InsertTreeItem(tree, a, "A1", 0, 0);
  InsertTreeItem(tree, a1, "A11", 0, 0);
  InsertTreeItem(tree, 0, "B", 0, 0);
  // setLook replaces the whole look, so the current one is read first to keep the image set by the
  // insertion.
  TreeItems::Look l = tree.look(a);
  l.bold = true;
  l.check = 2;
  l.expanded = true;
  tree.setLook(a, l);
  auto saved = SaveTree(tree);
  MemoryTree fresh;
  RestoreTree(fresh, saved);
  EXPECT_EQ(fresh.outline(), "A(A1(A11)) B");
  // Looked up by text, since handles belong to the tree that issued them. Image 3 was stored
  // 0-based as 2 and must not be shifted again on the way back.
  TreeItems::Look back = fresh.look(FindTreeItem(fresh, "A"));
  EXPECT_EQ(back.image, 2);
  EXPECT_TRUE(back.bold);
  EXPECT_EQ(back.check, 2);
  EXPECT_TRUE(back.expanded);
  EXPECT_FALSE(fresh.look(FindTreeItem(fresh, "B")).bold);
}

}  // namespace
}  // namespace tarn
