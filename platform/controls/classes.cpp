// The predefined controls registered as system classes, and InitCommonControls.
#include "platform/controls/classes.h"

#include "platform/controls/control.h"
#include "platform/win/desktop.h"
#include "platform/win/input.h"

namespace tarn::win {

namespace {

void Add(const char* name, WNDPROC proc, UINT style, int cursor) {
  WNDCLASS wc;
  wc.lpszClassName = name;
  wc.lpfnWndProc = proc;
  wc.style = style;
  wc.hCursor = LoadCursor(nullptr, uintptr_t(cursor));
  RegisterSystemClass(wc);
}

}  // namespace

void RegisterControlClasses() {
  Add("Button", ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  Add("Edit", EditProc, CS_DBLCLKS, IDC_IBEAM);
  Add("ComboBox", ComboBoxProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  Add("ComboLBox", ComboListProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
  Add("ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  Add("SysTreeView32", TreeViewProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  Add("msctls_progress32", ProgressProc, CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
}

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  return init && init->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

}  // namespace tarn::win
