// TTreeView: the system tree view ("SysTreeView32") for xBase code, with nested building,
// item access by handle (every handle from xBase is checked), check boxes, bold items,
// images from its image list, label editing through events and wheel scrolling.
#pragma once

#include <unordered_set>

#include "gui/controls/tree_items.h"
#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TImageList;

class TTreeView : public TWinControl {
 public:
  TTreeView();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  bool CreateWnd() override;
  void RecreateWnd() override;
  win::LRESULT CNNotify(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMChar(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMButtonDown(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMSize(win::WPARAM wParam, win::LPARAM lParam) override;

  // Whether h is an item of this tree (0 is not).
  bool known(TreeHandle h) const { return items_.count(h) != 0; }

  bool autoExpand = false;
  uint8_t borderStyle = 1;
  bool checkBoxes = false;
  bool hideSelection = true;
  bool hotTrack = false;
  bool readOnly = true;
  bool rowSelect = false;
  bool showButtons = true;
  bool showLines = true;
  bool showRoot = true;
  Event onChange, onChangeState, onEnterEditor, onExitEditor;
  Hook changeHook, changeStateHook;

 private:
  class WindowItems;
  friend class WindowItems;

  win::LRESULT send(win::UINT msg, win::WPARAM w, win::LPARAM l);
  TreeHandle next(TreeHandle item, win::WPARAM how);
  void setStyle(win::DWORD bit, bool on);
  int checkState(TreeHandle item);
  void forget(TreeHandle item);
  void imagesChanged();
  // The item argument n, checked; raises the argument error for an unknown handle.
  bool itemParam(int n, TreeHandle* out, uint16_t* status);
  uint16_t hitTest(win::UINT flags);

  uint16_t beginTree();
  uint16_t treeItem();
  uint16_t endTree();
  uint16_t insertItem();
  uint16_t deleteItem();
  uint16_t deleteAllItems();
  uint16_t expand();
  uint16_t collapse();
  uint16_t toggle();
  uint16_t selectItem();
  uint16_t showEditor();
  uint16_t getRoot();
  uint16_t getSelection();
  uint16_t getChild();
  uint16_t getNextSibling();
  uint16_t getPrevSibling();
  uint16_t getParent();
  uint16_t getCount();
  uint16_t getItem();
  uint16_t getItemText();
  uint16_t setItem();
  uint16_t getImageItem();
  uint16_t setImageItem();
  uint16_t boldItem();
  uint16_t checkItem();
  uint16_t isOverButton() { return hitTest(0x10); }
  uint16_t isOverCheckBox() { return hitTest(0x40); }
  uint16_t isOverImage() { return hitTest(0x02); }
  uint16_t isOverText() { return hitTest(0x04); }
  uint16_t imageListGetter();
  uint16_t expandItem(win::WPARAM how);
  uint16_t relative(win::WPARAM how);

  void setAutoExpand(bool v);
  void setBorderStyle(int32_t v);
  void setCheckBoxes(bool v);
  void setHideSelection(bool v);
  void setHotTrack(bool v);
  void setReadOnly(bool v);
  void setRowSelect(bool v);
  void setShowButtons(bool v);
  void setShowLines(bool v);
  void setShowRoot(bool v);
  int32_t borderStyleValue() const { return borderStyle; }

  TreeBuilding building_;
  std::unordered_set<TreeHandle> items_;
  TImageList* images_ = nullptr;
  bool changeSuspended_ = false;
  std::string editText_;
};

}  // namespace tarn::gui
