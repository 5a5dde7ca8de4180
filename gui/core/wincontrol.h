// TWinControl: a control with a window.  It makes its window on demand, keeps its windowed
// children in order, aligns them, and turns window messages into virtual handlers named after
// them (WMPaint, WMSize, ...) and into xBase events.
#pragma once

#include <string>

#include "gui/core/basecontrol.h"
#include "gui/core/pointerlist.h"
#include "platform/win/types.h"

namespace tarn::gui {

class TPopupMenuBase;

// What CreateParams fills before the window is made.
struct CreateParamsData {
  std::string caption;
  win::DWORD style = 0;
  win::DWORD exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;
  win::HWND parent = nullptr;
  win::WNDCLASS windowClass{};
  std::string className;
  // A control wrapping a system control ("BUTTON", "EDIT", ...) copies that class under its
  // own name; the copied procedure becomes its default procedure.
  std::string systemClassName;
};

class TWinControl : public TBaseControl {
 public:
  TWinControl();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  void RemoveComponent(TOwnedObject* child) override;

  // TBaseControl slots
  void ColorChanged() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void Invalidate(bool erase) override;
  void GetClientRect(win::RECT* r) override;
  void SetBounds(int l, int t, int w, int h) override;
  void SetText(const std::string& text) override;
  void SetVisible(bool visible) override;
  void ZOrder(bool top) override;
  win::LRESULT Perform(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT DefaultHandler(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override;

  // TWinControl slots
  virtual void AlignNone(TBaseControl*) {}
  virtual void AlignControls();
  virtual void BrushChanged();
  virtual void BeforeNavigate() {}
  virtual void FaceModeChanged();
  virtual win::LRESULT ChildNotify(TBaseControl* child, int code, int a, int b) { return 0; }
  virtual void ParentColorChanged();
  virtual void ShowWindowStep();
  virtual TBaseControl* ControlAtPos(win::POINT screenPt, bool includeDisabled) { return nullptr; }
  virtual bool CreateHandle();
  virtual void CreateParams(CreateParamsData* params);
  virtual bool CreateWindowHandle(CreateParamsData* params);
  virtual bool CreateWnd();
  virtual void ChildCreated(TWinControl*) {}
  virtual void DestroyWindowHandle();
  // The last step of DestroyWindowHandle, once nothing points at the window any more.
  virtual void DestroyNativeWindow(win::HWND old);
  virtual void Accelerate();
  virtual TWinControl* FindControl(win::HWND hwnd);
  virtual bool CanLeave() { return true; }
  virtual void PaintOverlay(win::HDC) {}
  virtual void BeforeAlign(win::RECT*) {}
  virtual void RecreateWnd();
  virtual void Refresh();
  virtual void UpdateNonClient();
  virtual void UpdateShowing();
  virtual win::LRESULT CNCommand(win::WPARAM wParam, win::LPARAM lParam);
  virtual win::LRESULT CNNotify(win::WPARAM wParam, win::LPARAM lParam);

  // Message handlers; each ends with DefaultHandler when it does not consume the message.
  virtual win::LRESULT WMChar(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMCommand(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMContextMenu(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMCtlColor(win::UINT msg, win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMDestroy(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMDrawItem(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMDropFiles(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMEnable(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMEraseBkgnd(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMHelp(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMHScroll(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMKeyDown(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMKeyUp(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMKillFocus(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMButtonDown(win::UINT msg, win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMButtonUp(win::UINT msg, win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMMeasureItem(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMMenuChar(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMMenuSelect(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMMouseMove(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMMouseWheel(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMMove(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMNCPaint(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMNotify(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMPaint(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMSetCursor(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMSetFocus(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMSize(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMSysChar(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMSysColorChange(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMSysCommand(win::WPARAM, win::LPARAM);
  virtual win::LRESULT WMVScroll(win::WPARAM, win::LPARAM);

  // Makes the parent's window, then this one; false when creation failed (error raised).
  bool HandleNeeded();
  // The native focus request: true when the window took the focus.
  bool SetFocusNative();
  // Sends SetFocus to the xBase twin (overrides run) and reads the answer as a logical.
  bool RequestFocus();
  bool focusable() const { return !nonFocusable; }
  // The hwnd, or null; never makes the window.
  win::HWND handle() const { return hwnd; }
  TPointerList* controls() const { return controls_; }
  void insertControl(TBaseControl* child);
  void removeControl(TBaseControl* child);
  win::HBRUSH brushHandle();
  // The font object's handle (the default GUI font when it cannot be made).
  win::HFONT fontHandle();
  TForm* formOf() const { return form; }

  win::HWND hwnd = nullptr;
  win::HWND previousHwnd = nullptr;
  win::WNDPROC defaultProc = nullptr;
  win::HWND parentWindow = nullptr;
  bool dragDrop = false;
  bool focused = false;
  Weak<TWinControl> focusRedirect;
  bool nonFocusable = false;
  bool cancel = false;
  bool faceMode = false;
  bool themed = true;
  bool container = false;
  int32_t helpContext = 0;
  std::string helpKeyword;
  Weak<TObject> popupMenu;
  int32_t tabOrder = 0;
  bool tabStop = false;
  bool showing = false;
  bool validating = false;
  bool noDoubleBuffer = false;
  bool placing = false;  // being placed by the parent's AlignControls
  Weak<TWinControl> notifyTarget;
  bool capturesMouse = true;

  Event onDragDrop, onEnter, onExit, onKeyDown, onPaint;

  // The background brush, made on first use with the control's colour; setting its colour
  // sets the control's (control_graphics.cpp).
  TBrush* brushObject();

 protected:
  Weak<TBrush> brushObject_;
  TPointerList* controls_ = nullptr;
  win::HBRUSH brush_ = nullptr;
  int32_t brushColor_ = 0x7FFFFFFF;
  int wheelRemainder_ = 0;

  void readBoundsFromWindow();
  void replayClientSize();
  // Fires OnKeyDown and the navigation keys; answers true when the key was consumed.
  bool defaultKeyDown(win::WPARAM* key);

 private:
  uint16_t handleGetter();
  uint16_t controlsGetter();
  uint16_t setFocusMethod();
  uint16_t refreshMethod();
  uint16_t repaintMethod();
  uint16_t bringToFront();
  uint16_t sendToBack();
  uint16_t wmKeyDownMethod();
  uint16_t wmKeyUpMethod();
  void setTabStop(bool v);
  void setTabOrder(int32_t v);
  void setDragDrop(bool v);
  bool tabKeys() const { return (tabKeyFlags & 1) == 0; }
  void setTabKeys(bool v) { tabKeyFlags = v ? (tabKeyFlags & ~1) : (tabKeyFlags | 1); }
  void setHelpContext(int32_t v);
  void setHelpKeyword(const std::string& v);
  uint16_t setPopupMenu();
  uint16_t popupMenuGetter();
  void setParentFontValue(bool v) { parentFont = v; }
};

// The window procedure shared by every library window.
win::LRESULT ControlWndProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam,
                              win::LPARAM lParam);
// The control whose window this is, or null.
TWinControl* ControlOfWindow(win::HWND hwnd);

}  // namespace tarn::gui
