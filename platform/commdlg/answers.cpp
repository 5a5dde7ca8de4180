// Scripted answers for the common dialogs, taken in the order they were queued.
#include "platform/commdlg/answers.h"

#include <deque>

#include "platform/win/message.h"
#include "platform/win/window.h"

namespace tarn::commdlg {

namespace {

// Keeps two program-wide lists: answers waiting for dialogs, and a record of the dialogs that
// appeared. The AnswerNext functions and CancelNextDialog append to the first, and TakeAnswer
// removes from its front. RecordSeen fills the second, which DialogsSeen exposes by reference
// until ClearDialogAnswers empties both.
struct Script {
  std::deque<Answer> answers;
  std::vector<DialogSeen> seen;
};

// The object is never deleted, so it stays usable while other statics are destroyed at exit.
Script& TheScript() {
  static auto& s = *new Script;
  return s;
}

void Queue(Answer a) { TheScript().answers.push_back(std::move(a)); }

}  // namespace

void AnswerNextFileDialog(const std::string& path, int filterIndex) {
  Answer a;
  a.kind = DialogKind::File;
  a.path = path;
  a.filterIndex = filterIndex;
  Queue(std::move(a));
}

void AnswerNextFontDialog(const win::LOGFONT& font, win::COLORREF colour) {
  Answer a;
  a.kind = DialogKind::Font;
  a.font = font;
  a.colour = colour;
  Queue(std::move(a));
}

void AnswerNextColorDialog(win::COLORREF colour) {
  Answer a;
  a.kind = DialogKind::Color;
  a.colour = colour;
  Queue(std::move(a));
}

void AnswerNextFolderDialog(const std::string& path) {
  Answer a;
  a.kind = DialogKind::Folder;
  a.path = path;
  Queue(std::move(a));
}

void AnswerNextFindDialog(std::vector<FindStep> steps) {
  Answer a;
  a.kind = DialogKind::Find;
  a.steps = std::move(steps);
  Queue(std::move(a));
}

// The kind stays Any, because TakeAnswer lets a cancel through for whichever dialog asks next.
void CancelNextDialog() {
  Answer a;
  a.cancel = true;
  Queue(std::move(a));
}

void ClearDialogAnswers() {
  TheScript().answers.clear();
  TheScript().seen.clear();
}

size_t PendingDialogAnswers() { return TheScript().answers.size(); }

const std::vector<DialogSeen>& DialogsSeen() { return TheScript().seen; }

// An empty queue gives neither an answer nor a mismatch, so the caller can tell "nothing scripted"
// from "wrong script".
Taken TakeAnswer(DialogKind kind) {
  auto& q = TheScript().answers;
  Taken t;
  if (q.empty()) return t;
  Answer a = std::move(q.front());
  // Removed before the kind is checked: a Font answer met by a File dialog is used up, and the
  // next call sees the one behind it.
  q.pop_front();
  if (!a.cancel && a.kind != kind) {
    t.mismatched = true;
    return t;
  }
  t.answer = std::move(a);
  return t;
}

win::UINT AnswerMessage() {
  return win::RegisterWindowMessage("TarnCommonDialogAnswer");
}

// Reads the title, position, owner and icon from the live window, so it must run before the dialog
// is destroyed.
void RecordSeen(win::HWND dialog, DialogKind kind) {
  DialogSeen s;
  s.kind = kind;
  char title[512];
  win::GetWindowText(dialog, title, sizeof title);
  s.title = title;
  win::GetWindowRect(dialog, &s.rect);
  win::HWND owner = win::GetWindow(dialog, win::GW_OWNER);
  // Also false when the dialog has no owner.
  s.ownerEnabled = owner && win::IsWindowEnabled(owner);
  s.bigIcon = win::HandleFrom<win::HICON>(
      uintptr_t(win::SendMessage(dialog, win::WM_GETICON, win::ICON_BIG, 0)));
  TheScript().seen.push_back(std::move(s));
}

}  // namespace tarn::commdlg
