/*
 * Builds, searches, saves and restores trees through the TreeItems interface alone, so nothing
 * here depends on a window. Building keeps the open level and the last item in TreeBuilding, and
 * insertion turns a position into a sibling to insert after. Searching walks with an explicit
 * stack, while saving and restoring recurse.
 */
#include "gui/controls/tree_items.h"

namespace tarn {

void BeginTree(TreeBuilding& b) {
  if (!b.building) {
    b = TreeBuilding{true, 0, 0};
    return;
  }
  // BeginTree, A, BeginTree, B, EndTree, C puts A and C at the top and B under A: the second
  // BeginTree opens A, and EndTree climbs to A's parent, 0.
  b.parent = b.last;
}

TreeHandle TreeItem(TreeBuilding& b, TreeItems& tree, bool hasParent, TreeHandle parent,
                    std::string_view text, int image) {
  TreeHandle item = InsertTreeItem(tree, hasParent ? parent : b.parent, text, image, 0);
  // After a failed insert the previous item stays the one that the next BeginTree opens.
  if (item) b.last = item;
  return item;
}

void EndTree(TreeBuilding& b, TreeItems& tree) {
  if (b.building) b.parent = b.parent ? tree.parent(b.parent) : 0;
}

TreeHandle InsertTreeItem(TreeItems& tree, TreeHandle parent, std::string_view text, int image,
                          int position) {
  TreeHandle after = position <= 0 ? kTreeLast : kTreeFirst;
  if (position >= 2) {
    after = kTreeLast;
    TreeHandle child = tree.firstChild(parent);
    for (int n = 1; child; ++n) {
      // Position 3 stops at the second child, so the new item becomes the third.
      if (n == position - 1) {
        after = child;
        break;
      }
      child = tree.nextSibling(child);
    }
  }
  return tree.insert(parent, after, text, image > 0 ? image - 1 : -1);
}

namespace {

// Pre-order without recursion: a deep tree must not exhaust the native stack.
template <typename Visit>
void walkTree(TreeItems& tree, Visit visit) {
  std::vector<TreeHandle> pending;
  for (TreeHandle item = tree.firstChild(0); item; item = tree.nextSibling(item))
    pending.push_back(item);
  // Reversed, so that the first sibling is on top of the stack and is visited first.
  std::vector<TreeHandle> stack(pending.rbegin(), pending.rend());
  while (!stack.empty()) {
    TreeHandle item = stack.back();
    stack.pop_back();
    if (!visit(item)) return;
    pending.clear();
    for (TreeHandle c = tree.firstChild(item); c; c = tree.nextSibling(c)) pending.push_back(c);
    stack.insert(stack.end(), pending.rbegin(), pending.rend());
  }
}

void saveChildren(TreeItems& tree, TreeHandle parent, std::vector<SavedTreeItem>& out,
                  int depth) {
  for (TreeHandle item = tree.firstChild(parent); item; item = tree.nextSibling(item)) {
    out.push_back(SavedTreeItem{tree.text(item), tree.look(item), {}});
    // The recursion adds only to the new entry's own children, so out does not grow and the
    // reference to its last entry stays valid.
    if (depth < 10000) saveChildren(tree, item, out.back().children, depth + 1);
  }
}

void restoreChildren(TreeItems& tree, TreeHandle parent, const std::vector<SavedTreeItem>& items,
                     std::vector<std::pair<TreeHandle, const SavedTreeItem*>>& made) {
  for (const SavedTreeItem& s : items) {
    TreeHandle item = tree.insert(parent, kTreeLast, s.text, s.look.image);
    // Without its item a saved subtree has nowhere to go, so it is left out whole.
    if (!item) continue;
    restoreChildren(tree, item, s.children, made);
    // The pointer leads into the saved items, which must therefore outlive made.
    made.emplace_back(item, &s);
  }
}

}  // namespace

TreeHandle FindTreeItem(TreeItems& tree, std::string_view text) {
  TreeHandle found = 0;
  walkTree(tree, [&](TreeHandle item) {
    if (tree.text(item) != text) return true;
    found = item;
    return false;
  });
  return found;
}

std::vector<SavedTreeItem> SaveTree(TreeItems& tree) {
  std::vector<SavedTreeItem> roots;
  saveChildren(tree, 0, roots, 0);
  return roots;
}

void RestoreTree(TreeItems& tree, const std::vector<SavedTreeItem>& roots) {
  // children first, so that expanding a parent finds its children in place
  std::vector<std::pair<TreeHandle, const SavedTreeItem*>> made;
  restoreChildren(tree, 0, roots, made);
  for (auto& [item, saved] : made) tree.setLook(item, saved->look);
}

}  // namespace tarn
