// TMemo: a multi-line system "Edit" whose text the library keeps as a list of lines; the lines
// are read back from the window when the memo loses the focus.
#pragma once

#include <string>
#include <vector>

#include "gui/core/wincontrol.h"

namespace tarn::gui {

class TMemo : public TWinControl {
 public:
  TMemo();
  void Create(TOwnedObject* owner) override;  // a tab stop joins its form's tab list
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void CreateParams(CreateParamsData* p) override;
  bool CreateWnd() override;
  void SetText(const std::string& text) override;
  win::LRESULT CNCommand(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMChar(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMKillFocus(win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMEraseBkgnd(win::WPARAM wParam, win::LPARAM lParam) override;

  void SetLines(std::vector<std::string> lines);
  const std::vector<std::string>& lines() const { return lines_; }
  // The window's whole text split at CR LF into the lines.
  void ReadLines();
  // The whole file as the text; a file that cannot be read empties the memo.
  void LoadFromFile(const std::string& file);
  // The lines joined with CR LF; false when the file cannot be written.
  bool SaveToFile(const std::string& file);
  void Wheel(bool up, int notches);

  uint8_t alignment = 0;    // 0 left, 1 right (ES_RIGHT), 2 centre (ES_CENTER)
  uint8_t borderStyle = 1;
  uint8_t scrollBars = 0;   // 1 horizontal, 2 vertical, 3 both
  int32_t leftMargin = 0, rightMargin = 0;
  bool readOnly = false;
  Event onChange;
  Hook changeHook;

 private:
  std::string joined() const;
  uint16_t linesGetter();
  uint16_t linesSetter();
  uint16_t loadMethod();
  uint16_t saveMethod();
  int32_t selStart();
  void setSelStart(int32_t v);
  int32_t selLength();
  void setSelLength(int32_t v);
  void setAlignment(int32_t v);
  void setBorderStyle(int32_t v);
  void setScrollBars(int32_t v);
  void setMargin(int32_t left, int32_t right);
  void setLeftMargin(int32_t v) { setMargin(v, rightMargin); }
  void setRightMargin(int32_t v) { setMargin(leftMargin, v); }
  void setReadOnly(bool v);
  int32_t alignmentValue() const { return alignment; }
  int32_t borderStyleValue() const { return borderStyle; }
  int32_t scrollBarsValue() const { return scrollBars; }

  std::vector<std::string> lines_;
};

// Splits a text at CR LF; the empty text has no lines.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace tarn::gui
