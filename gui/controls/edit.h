// TEdit: a single-line edit over the system "Edit" class that edits a typed value through a
// picture (the engine is EditMask; this class keeps the window in step with it).
#pragma once

#include "gui/controls/edit_mask.h"
#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TEdit : public TWinControl {
 public:
  TEdit();
  void Create(TOwnedObject* owner) override;  // a tab stop joins its form's tab list
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  bool CreateWnd() override;
  void SetBounds(int l, int t, int w, int h) override;
  void FontChanged() override;
  bool CanLeave() override;
  void BeforeNavigate() override;
  win::LRESULT Perform(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMChar(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMKeyDown(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMSetFocus(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMKillFocus(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMButtonDown(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override;

  // The Caption setter: a value of type C, M, D, L or N; false for any other.
  bool SetValue(const Item& value);
  const EditMask& mask() const { return mask_; }

  uint8_t alignment = 0;  // 0 left, 1 right (ES_RIGHT), 2 centre (ES_CENTER)
  bool autoSelect = true;
  bool autoSize = true;
  uint8_t borderStyle = 1;
  int32_t leftMargin = 0, rightMargin = 0;
  char passwordChar = 0;
  bool readOnly = false;
  Event onChange;
  Hook changeHook;
  Hook keyHook;  // sees WM_KEYDOWN's key first

 private:
  void show();       // the engine's text and selection into the window
  void takeWindow(); // the window's text and selection into the engine
  // Read back, the notify target, the change hook and OnChange; false when the edit went away.
  bool changed();
  bool input(int key);  // a character or VK_DELETE through the mask
  void measure();
  int textHeight_ = 0;

  uint16_t captionGetter();
  uint16_t captionSetter();
  uint16_t pictureGetter();
  uint16_t pictureSetter();
  uint16_t passwordGetter();
  uint16_t passwordSetter();
  int32_t selStart();
  void setSelStart(int32_t v);
  int32_t selLength();
  void setSelLength(int32_t v);
  void setAlignment(int32_t v);
  void setBorderStyle(int32_t v);
  void setAutoSize(bool v);
  void setMargin(int32_t left, int32_t right);
  void setLeftMargin(int32_t v) { setMargin(v, rightMargin); }
  void setRightMargin(int32_t v) { setMargin(leftMargin, v); }
  void setReadOnly(bool v);
  int32_t alignmentValue() const { return alignment; }
  int32_t borderStyleValue() const { return borderStyle; }

  EditMask mask_;
};

}  // namespace tarn::gui
