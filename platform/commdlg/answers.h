// The queue of scripted answers as the dialogs take them (internal).
#pragma once

#include <optional>

#include "platform/commdlg/script.h"

namespace tarn::commdlg {

struct Answer {
  DialogKind kind = DialogKind::Any;  // Any: cancel
  bool cancel = false;
  std::string path;
  int filterIndex = 0;
  win::LOGFONT font{};
  win::COLORREF colour = 0;
  std::vector<FindStep> steps;
};

// The next answer when it is meant for this kind of dialog (or is a cancel); an answer for
// another kind is dropped and reported as mismatched, so the caller fails the dialog.
struct Taken {
  std::optional<Answer> answer;
  bool mismatched = false;
};
Taken TakeAnswer(DialogKind kind);
// The message a dialog posts itself to take its answer once its loop runs.
win::UINT AnswerMessage();
void RecordSeen(win::HWND dialog, DialogKind kind);

}  // namespace tarn::commdlg
