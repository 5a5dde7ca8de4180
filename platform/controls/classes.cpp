// The predefined controls registered as system classes, and InitCommonControls.
#include "platform/controls/classes.h"

#include "platform/commdlg/dialogwindow.h"
#include "platform/controls/control.h"
#include "platform/win/desktop.h"
#include "platform/win/input.h"

namespace tarn::win {

namespace {

// Fills in a window class for a predefined control and registers it with the window manager.
// RegisterControlClasses calls it once per control, pairing a class name with its window
// procedure, and the two InitCommonControls functions register nothing themselves.
void Add(const char* name, WNDPROC proc, UINT style, int cursor, int wndExtra = 0,
         HBRUSH background = nullptr) {
  WNDCLASS wc;
  wc.lpszClassName = name;
  wc.lpfnWndProc = proc;
  wc.style = style;
  wc.hCursor = LoadCursor(nullptr, uintptr_t(cursor));
  wc.cbWndExtra = wndExtra;
  wc.hbrBackground = background;
  RegisterSystemClass(wc);
}

}  // namespace

void RegisterControlClasses() {
  // CS_DBLCLKS is what makes a quick second press arrive as WM_LBUTTONDBLCLK. The redraw styles
  // repaint the whole control on a size change, as its drawing depends on the full client area.
  Add("Button", ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  Add("Edit", EditProc, CS_DBLCLKS, IDC_IBEAM);
  Add("ComboBox", ComboBoxProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  Add("ComboLBox", ComboListProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
  Add("ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  Add("SysTreeView32", TreeViewProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  Add("msctls_progress32", ProgressProc, CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  Add("Static", StaticProc, CS_DBLCLKS, IDC_ARROW);
  Add("ListBox", ListBoxProc, CS_DBLCLKS, IDC_ARROW);
  // A system colour used as a class brush is its index plus one, which keeps index 0 distinct from
  // no brush.
  Add("#32770", DefDlgProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW, DLGWINDOWEXTRA,
      HandleFrom<HBRUSH>(COLOR_BTNFACE + 1));
}

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  return init && init->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

}  // namespace tarn::win
