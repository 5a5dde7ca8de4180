/*
 * Runs the find and replace dialogs with a message loop of their own, so Execute returns only when
 * the window closes, the application ends or an unwind is pending. The platform reports a button
 * press with the address of a FINDREPLACE record; Notified looks it up among the open dialogs and
 * notify turns it into an OnFind or OnReplace event. Those events can run program code that
 * destroys the dialog object, so Execute checks that it is still alive before touching its members
 * again.
 */
#include "gui/dialogs/finddialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"
#include "image/module.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

namespace {

// Searching down, hook, no whole-word box.
constexpr DWORD kFindFlags = 0x10101;

// The dialogs whose windows are open, for the application's notifications.
std::vector<TFindDialog*>& openDialogs() {
  static std::vector<TFindDialog*> open;
  return open;
}

}  // namespace

void TFindDialog::Create(TOwnedObject* owner) {
  TSystemDialog::Create(owner);
  SetFindReplaceHandler(&TFindDialog::Notified);
}

void TFindDialog::Destroy() {
  // Taken off the list before the window goes, so a notification arriving during DestroyWindow no
  // longer finds this object.
  std::erase(openDialogs(), this);
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
  onFind.clear();
  onReplace.clear();
  TSystemDialog::Destroy();
}

bool TFindDialog::Notified(LPARAM record) {
  for (TFindDialog* d : openDialogs())
    if (reinterpret_cast<LPARAM>(&d->record_) == record) {
      // Returning right after notify matters: the event may destroy the dialog, which erases it
      // from the vector this loop walks.
      d->notify();
      return true;
    }
  return false;
}

void TFindDialog::notify() {
  DWORD flags = record_.Flags;
  std::string what(findWhat_, strnlen(findWhat_, sizeof findWhat_));
  // the action and the options, without the dialog's own set-up flags
  int32_t number = int32_t(flags & (FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE | FR_FINDNEXT |
                                    FR_REPLACE | FR_REPLACEALL));
  // A closing notification carries none of these action flags and so raises no event. Find next,
  // downwards and matching case, gives 8 + 1 + 4 = 13.
  if (flags & FR_FINDNEXT) {
    EventCall(onFind, this).text(what).number(number).run();
  } else if (flags & (FR_REPLACE | FR_REPLACEALL)) {
    std::string with(replaceWith_, strnlen(replaceWith_, sizeof replaceWith_));
    EventCall(onReplace, this).text(what).text(with).number(number).run();
  }
}

bool TFindDialog::Execute() {
  TApplication* app = guiState().application;
  if (window_ && IsWindow(window_)) return true;  // already open: its own loop runs it
  findWhat_[0] = replaceWith_[0] = 0;
  // The record and both text buffers are members because the modeless window goes on using them
  // after FindText or ReplaceText has returned.
  record_ = FINDREPLACE{};
  record_.Flags = kFindFlags;
  record_.lpstrFindWhat = findWhat_;
  record_.wFindWhatLen = sizeof findWhat_;
  if (replacing()) {
    record_.lpstrReplaceWith = replaceWith_;
    record_.wReplaceWithLen = sizeof replaceWith_;
  }
  record_.lCustData = reinterpret_cast<LPARAM>(this);
  record_.lpfnHook = &TSystemDialog::Hook;
  uint64_t serial = this->serial();
  runDisabled([&](HWND owner) {
    record_.hwndOwner = owner;
    window_ = replacing() ? ReplaceText(&record_) : FindText(&record_);
    if (!window_) return false;
    openDialogs().push_back(this);
    // the dialog's own loop: it ends with the window, the application or a break
    HWND dialog = window_;
    MSG msg{};
    while (IsWindow(dialog) && app && !app->terminated && !UnwindPending()) {
      if (GetMessage(&msg, nullptr, 0, 0) <= 0) {
        // Zero means the quit message was taken here; it is posted again with its exit code so
        // that the outer loops end too.
        app->terminated = true;
        PostQuitMessage(int(msg.wParam));
        break;
      }
      // Messages that IsDialogMessage has handled, such as Tab between controls, must not be
      // dispatched a second time.
      if (!IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      // From here on only locals and static state may be used if the object is gone; runDisabled
      // itself needs no member after this call.
      if (!IsAlive(this, serial)) return true;
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return true;
  });
  if (IsAlive(this, serial)) {
    std::erase(openDialogs(), this);
    window_ = nullptr;
  }
  return true;
}

void TFindDialog::RegisterMethods(uint16_t cls) {
  TSystemDialog::RegisterMethods(cls);
  EventProperty<&TFindDialog::onFind>(cls, "OnFind");
}

void TReplaceDialog::RegisterMethods(uint16_t cls) {
  TFindDialog::RegisterMethods(cls);
  EventProperty<&TFindDialog::onReplace>(cls, "OnReplace");
}

TARN_MODULE(gui_finddialog) = {{},
                               TARN_NATIVE("TFINDDIALOG", ClassFunction<TFindDialog>),
                               TARN_NATIVE("TREPLACEDIALOG", ClassFunction<TReplaceDialog>)};

}  // namespace tarn::gui
