// The tree view's item protocol over any tree that can insert and walk items: nested building
// (BeginTree, TreeItem, EndTree), insertion at a position, depth-first search by text, and the
// saving and rebuilding of every item around a new window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

using TreeHandle = uintptr_t;  // 0 is no item (the root's parent)

// What the protocol needs of a tree: the tree view answers it with its control's messages.
class TreeItems {
 public:
  virtual ~TreeItems() = default;
  // Inserts under parent after the item after; kTreeFirst and kTreeLast insert at the ends.
  virtual TreeHandle insert(TreeHandle parent, TreeHandle after, std::string_view text,
                            int image) = 0;
  virtual TreeHandle parent(TreeHandle item) = 0;
  virtual TreeHandle firstChild(TreeHandle item) = 0;  // 0 for the first root
  virtual TreeHandle nextSibling(TreeHandle item) = 0;
  virtual std::string text(TreeHandle item) = 0;

  // What a saved item keeps besides its text (defaults when the tree cannot say).
  struct Look {
    int image = -1;  // 0-based, -1 for none
    int selectedImage = -1;
    bool bold = false;
    int check = 0;  // state-image index
    bool expanded = false;
  };
  virtual Look look(TreeHandle) { return {}; }
  virtual void setLook(TreeHandle, const Look&) {}
};

inline constexpr TreeHandle kTreeFirst = TreeHandle(-0x0FFFF);
inline constexpr TreeHandle kTreeLast = TreeHandle(-0x0FFFE);

// Building state: BeginTree opens a level under the last item, EndTree climbs one.
struct TreeBuilding {
  bool building = false;
  TreeHandle parent = 0;
  TreeHandle last = 0;
};

void BeginTree(TreeBuilding& b);
// Inserts text last under parent, or under the level open when hasParent is false.
TreeHandle TreeItem(TreeBuilding& b, TreeItems& tree, bool hasParent, TreeHandle parent,
                    std::string_view text, int image);
void EndTree(TreeBuilding& b, TreeItems& tree);

// position <= 0: last; 1: first; n >= 2: after the (n-1)-th child, or last when there are
// fewer.  image <= 0 means no image; otherwise the 1-based image index.
TreeHandle InsertTreeItem(TreeItems& tree, TreeHandle parent, std::string_view text, int image,
                          int position);

// The first item whose text equals text (case-sensitive) in depth-first pre-order from the
// first root; 0 when none.
TreeHandle FindTreeItem(TreeItems& tree, std::string_view text);

// Every item with its look and children, from the roots, to insert again in a new window.
struct SavedTreeItem {
  std::string text;
  TreeItems::Look look;
  std::vector<SavedTreeItem> children;
};
std::vector<SavedTreeItem> SaveTree(TreeItems& tree);
void RestoreTree(TreeItems& tree, const std::vector<SavedTreeItem>& roots);

}  // namespace tarn
