// TComboBox: the system "ComboBox" over a list of item texts the library keeps, so the list
// and the selection survive the window being made again.
#pragma once

#include <string>
#include <vector>

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TComboBox : public TWinControl {
 public:
  TComboBox();
  void Create(TOwnedObject* owner) override;  // a tab stop joins its form's tab list
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  bool CreateWnd() override;
  void DestroyWindowHandle() override;
  void RecreateWnd() override;
  void SetText(const std::string& text) override;
  TWinControl* FindControl(win::HWND h) override;
  win::LRESULT CNCommand(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMKeyDown(win::WPARAM wParam, win::LPARAM lParam) override;

  // Selects item i (0-based); a negative index selects nothing, one past the list is ignored.
  void SetItemIndex(int32_t i);
  void SetItems(std::vector<std::string> texts);
  const std::vector<std::string>& items() const { return items_; }
  int32_t itemIndex() const { return itemIndex_; }
  // The edit window inside a style-0 combo box, or null.
  win::HWND innerEdit() const { return edit_; }

  uint8_t style = 2;  // 0 drop-down with edit, 1 simple, 2 drop-down list
  bool sorted = false;
  int32_t dropDownCount = 8;
  bool readOnly = false;
  Event onChange;
  Hook changeHook;

 private:
  static win::LRESULT EditProc(win::HWND h, win::UINT msg, win::WPARAM wParam,
                               win::LPARAM lParam);
  win::LRESULT editMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
  void subclassEdit();
  void restoreEdit();
  void fill();
  void sortItems();
  uint8_t restingTabFlags() const { return style == 2 ? 24 : 38; }
  bool fireChange();
  void dropDown();

  uint16_t itemsGetter();
  uint16_t itemsSetter();
  int32_t itemIndexValue() const { return itemIndex_ + 1; }
  void setItemIndexValue(int32_t v) { SetItemIndex(v - 1); }
  void setSorted(bool v);
  void setStyle(int32_t v);
  void setDropDownCount(int32_t v);
  bool droppedDown();
  void setDroppedDown(bool v);
  void setReadOnly(bool v);
  int32_t styleValue() const { return style; }

  std::vector<std::string> items_;
  int32_t itemIndex_ = 0;
  win::HWND edit_ = nullptr;
  win::WNDPROC editProc_ = nullptr;
};

}  // namespace tarn::gui
