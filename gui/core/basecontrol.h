// TBaseControl: bounds, caption, colour, visibility, hint, cargo and the mouse events every
// visual element has, with or without a window.
#pragma once

#include <string>

#include "gui/core/binding.h"
#include "gui/core/tobject.h"
#include "platform/win/types.h"

namespace tarn::gui {

class TWinControl;
class TForm;
class TFont;
class TCursor;
class TBrush;

enum class Align : uint8_t { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4, Client = 5 };

class TBaseControl : public TOwnedObject {
 public:
  TBaseControl();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;

  // Virtual slots in their order after TOwnedObject's.
  virtual void ColorChanged();
  virtual void EnabledChanged();
  virtual void Invalidate(bool erase);
  virtual void HintChanged() {}
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void VisibleChanged() {}
  virtual void Click();
  virtual void FontChanged() {}
  virtual void GetClientRect(win::RECT* r);
  virtual int ClientWidth() { return width - hExtent; }
  virtual void SetBounds(int l, int t, int w, int h);
  virtual void SetText(const std::string& text);
  virtual void SetVisible(bool visible);
  virtual void ZOrder(bool top) {}
  virtual win::LRESULT Perform(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
  virtual win::LRESULT DefaultHandler(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

  // The caption: WM_GETTEXTLENGTH and WM_GETTEXT through Perform.
  std::string caption();
  // The window's text kept for when the control has no window.
  void keepCaption() { text_ = caption(); }
  // Sends SetBounds to the xBase twin (so overrides see it), or calls it directly.
  uint16_t RequestBounds(int l, int t, int w, int h);
  // The long and short parts of the hint, inherited from the parents.
  std::string longHint() const;
  std::string shortHint() const;
  bool isVisible() const { return visible; }
  // The control's font, made on first use; its changes call FontChanged (control_graphics.cpp).
  TFont* fontObject();
  TCursor* cursorObject();

  TWinControl* parent = nullptr;
  TForm* form = nullptr;
  Align align = Align::None;
  int hExtent = 0, vExtent = 0;
  int32_t color = -6;
  uint8_t tabKeyFlags = 0;
  bool enabled = true;
  int left = 0, top = 0, width = 0, height = 0;
  std::string hint;
  char accelerator = 0;
  bool parentFont = false;
  bool parentColor = true;
  bool visible = true;
  bool dblClickLeft = false, dblClickRight = false;
  bool pressed = false;
  bool pendingClientWidth = false, pendingClientHeight = false;
  int requestedClientWidth = 0, requestedClientHeight = 0;
  int32_t cursorId = 0;
  Item* cargo = nullptr;

  Event onClick, onDblClick, onMouseEnter, onMouseLeave, onMouseDown, onMouseMove, onMouseUp,
      onMouseWheel, onMove, onResize;

  // Native hooks of composite controls; they run before the xBase events.
  struct Hook {
    void (*fn)(TBaseControl* sender, void* context, int a, int b) = nullptr;
    void* context = nullptr;
    void run(TBaseControl* sender, int a = 0, int b = 0) const {
      if (fn) fn(sender, context, a, b);
    }
  };
  Hook clickHook, dblClickHook, mouseDownHook, mouseUpHook, mouseMoveHook, wheelHook;

 protected:
  std::string text_;  // caption while there is no window
  void setParentControl(TWinControl* newParent);

 private:
  // xBase accessors
  uint16_t setAlign(int32_t v);
  uint16_t setCaption(const std::string& v);
  uint16_t setLeft(int32_t v) { return RequestBounds(v, top, width, height); }
  uint16_t setTop(int32_t v) { return RequestBounds(left, v, width, height); }
  uint16_t setWidth(int32_t v);
  uint16_t setHeight(int32_t v);
  int32_t clientHeight() { return height - vExtent; }
  int32_t clientWidthValue() { return ClientWidth(); }
  void setClientWidth(int32_t v);
  void setClientHeight(int32_t v);
  void setEnabled(bool v);
  void setHint(const std::string& v);
  void setVisibleValue(bool v) { SetVisible(v); }
  void setColor(int32_t v);
  uint16_t cargoGet();
  uint16_t cargoSet();
  uint16_t setBoundsMethod();
  uint16_t setPosMethod();
  uint16_t setSizeMethod();
  uint16_t clickMethod();

  Weak<TFont> fontObject_;
  Weak<TCursor> cursorObject_;
};

// The character after the first single "&", upper-cased; 0 when none.
char AcceleratorOf(const std::string& caption);

// xBase colour values: >= 0 an RGB colour, n < 0 the system colour -n-1.
win::COLORREF ResolveColor(int32_t color);

}  // namespace tarn::gui
