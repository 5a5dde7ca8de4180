// Scripted answers for the common dialogs, as headless tests need them: a test queues what the
// next dialogs return, in order. A dialog with an answer waiting is still built and initialised
// (its hook sees WM_INITDIALOG), then takes the answer as if the person had entered it and
// pressed the default button, or Cancel. Answers apply with or without a display.
#pragma once

#include <string>
#include <vector>

#include "platform/commdlg/commdlg.h"

namespace tarn::commdlg {

enum class DialogKind { File, Font, Color, Folder, Find, Any };

// The file dialog: path as typed into its name field (code page 1252; absolute, or relative to
// the folder shown), and the filter to choose (1-based; 0 keeps the one shown).
void AnswerNextFileDialog(const std::string& path, int filterIndex = 0);
// The font dialog: the face, height, weight, italic, underline, strike-out and character set of
// font, and the colour (CF_EFFECTS).
void AnswerNextFontDialog(const win::LOGFONT& font, win::COLORREF colour = 0);
void AnswerNextColorDialog(win::COLORREF colour);
void AnswerNextFolderDialog(const std::string& path);
// The find and replace dialogs: each step fills the fields and presses its button (FR_FINDNEXT,
// FR_REPLACE or FR_REPLACEALL in action; FR_DOWN, FR_MATCHCASE, FR_WHOLEWORD in options),
// delivered one by one through the caller's message loop; the dialog closes after the last.
struct FindStep {
  win::DWORD action = win::FR_FINDNEXT;
  std::string findWhat;
  std::string replaceWith;
  win::DWORD options = win::FR_DOWN;
};
void AnswerNextFindDialog(std::vector<FindStep> steps);
// The next dialog of any kind is cancelled.
void CancelNextDialog();
void ClearDialogAnswers();
size_t PendingDialogAnswers();

// What each dialog looked like when it took its answer (after its hook's WM_INITDIALOG).
struct DialogSeen {
  DialogKind kind = DialogKind::Any;
  std::string title;          // code page 1252
  win::RECT rect{};           // window rectangle, screen coordinates
  bool ownerEnabled = false;  // the owner's state while the dialog ran
  win::HICON bigIcon = nullptr;
};
const std::vector<DialogSeen>& DialogsSeen();

}  // namespace tarn::commdlg
