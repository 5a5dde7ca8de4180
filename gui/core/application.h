// TApplication: the hidden application window, the message loop with its idle pass (hover
// tracking, hints), modal loops' window disabling, and the application-wide events.
#pragma once

#include <string>
#include <vector>

#include "gui/core/binding.h"
#include "gui/core/tobject.h"
#include "platform/win/types.h"

namespace tarn::gui {

class TFont;
class TIcon;

class TBaseControl;
class TForm;
class TWinControl;
class THintWindow;

class TApplication : public TOwnedObject {
 public:
  TApplication();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;
  static TObject* Singleton();

  // One message, or one idle pass when none is queued.
  void HandleMessage();
  bool PumpOne();
  void Idle();
  void ProcessMessages();

  void CancelHint();
  void SetHintText(const std::string& text);
  void ShowHintWindow();
  TBaseControl* ControlAt(win::POINT screenPt);
  // Minimize / Restore: the main form stands in for the never-mapped application window.
  uint16_t minimize();
  uint16_t restore();
  // The main form minimised or restored from outside (the window manager's own buttons):
  // the application follows, as it does for the form's system menu.
  void mainFormSized(bool minimised, bool wasMinimised);
  // Modal levels nest: each Disable keeps its own list, and Enable re-enables the innermost.
  void DisableTaskWindows(win::HWND except);
  void EnableTaskWindows();
  void FocusFirstForm(TForm* except);
  void UpdateVisibility();
  // A destroyed control leaves no reference behind.
  void ForgetControl(TBaseControl* control);
  void PopupAt(TObject* menu, TWinControl* owner, win::POINT screenPt);
  void ShowHelp(TWinControl* control, int32_t context, const std::string& keyword);
  // WinHelp with the HelpFile (false without one); notes that help was used.
  bool CallHelp(win::HWND owner, win::UINT command, uintptr_t data);
  void QuitHelp();
  bool RegisterDocument(const std::string& ext, const std::string& description);
  // The registered "commdlg_FindReplace" message, handed to the dialog classes.
  bool RouteFindReplace(win::LPARAM findReplace);
  void ShowCursorOf(TBaseControl* control);

  win::HWND window = nullptr;
  Weak<TForm> mainForm;
  bool showMainForm = true;
  bool terminated = false;
  bool running = false;
  bool active = false;
  bool changingState = false;  // inside minimize() / restore(): the main form's WM_SIZE is ours
  uint8_t priority = 0;
  std::string title;
  std::string exeName;
  std::string helpFile;
  bool helpUsed = false;
  win::UINT findMessage = 0;
  std::string hintText;
  int32_t hintColor = -25;
  int32_t hintPause = 500;
  Weak<TBaseControl> hintControl;
  Weak<TBaseControl> hoverControl;
  Weak<TWinControl> capturedControl;
  Weak<TWinControl> currentControl;
  THintWindow* hintWindow = nullptr;
  bool hintTimerOn = false;
  bool isNT = true, is2000 = false, isXP = false, is2003 = false, isVista = false,
       is2008 = false, is7 = false, is8 = false, is2012 = false, version6 = false;

  Event onActivate, onDeactivate, onHelp, onMinimize, onRestore, onShowHint;

  // Native pre-translation hook for every message.
  bool (*messageHook)(void* context, win::MSG* msg) = nullptr;
  void* messageHookContext = nullptr;

  // The application's icon: the forms' icon unless they have their own.
  TIcon* iconObject() const;
  // The font every new TFont starts as.
  TFont* defaultFont() const;

 private:
  static win::LRESULT WindowProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
  void readVersion();
  void makeWindow();
  uint16_t createForm();
  uint16_t run();
  uint16_t cmdLine();
  uint16_t initialize();
  uint16_t processMessagesMethod();
  uint16_t terminate();
  void hideOtherForms(TForm* main);
  void showOtherForms();
  uint16_t show();
  uint16_t hide();
  uint16_t languageGetter();
  uint16_t languageSetter();
  void setTitle(const std::string& v);
  void setPriority(int32_t v);
  uint16_t instanceGetter();
  uint16_t helpContextMethod();
  uint16_t helpIndexMethod();
  uint16_t helpKeywordMethod();
  uint16_t registerDocumentMethod();
  TForm* mainFormValue() { return mainForm.get(); }
  bool falseValue() { return false; }

  void snapshotOnce();

  std::vector<std::vector<win::HWND>> disabled_;  // one list per modal level, innermost last
  bool snapshotDone_ = false;
  Weak<TIcon> icon_;
  Weak<TFont> defaultFont_;
};

// The find and replace dialogs' notifications: the handler gets the message's lParam (the
// dialog's FINDREPLACE record) and answers whether it was one of its dialogs.  The dialog
// classes install it; the dialogs notify the application window, their owner.
using FindReplaceHandler = bool (*)(win::LPARAM findReplace);
void SetFindReplaceHandler(FindReplaceHandler handler);

// The hint window: a borderless popup that never takes focus or activation.
class THintWindow;

}  // namespace tarn::gui
