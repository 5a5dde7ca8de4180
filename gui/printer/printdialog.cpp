// TPrintDialog: PrintDlg started from the printer's settings; the choice copied back.
#include "gui/printer/printdialog.h"

#include <algorithm>
#include <cstring>

#include "gui/core/application.h"
#include "gui/core/binding.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"
#include "gui/printer/printer.h"
#include "platform/print/printdlg.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

namespace {

// The dialog takes the caption when it opens.
UINT_PTR PrintHook(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_INITDIALOG || !lParam) return 0;
  auto* pd = reinterpret_cast<PRINTDLG*>(lParam);
  auto* self = reinterpret_cast<TPrintDialog*>(pd->lCustData);
  if (self && !self->caption.empty()) SetWindowText(dialog, self->caption.c_str());
  return 0;
}

}  // namespace

TPrintDialog::TPrintDialog() { className = "TPrintDialog"; }

void TPrintDialog::Create(TOwnedObject* owner) {
  TOwnedObject::Create(owner);
  if (auto* printer = static_cast<TPrinter*>(TPrinter::Singleton())) name = printer->activeName();
}

int TPrintDialog::Execute() {
  auto* printer = static_cast<TPrinter*>(TPrinter::Singleton());
  DEVMODE settings{};
  bool haveSettings = printer && printer->settingsCopy(&settings);
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  TApplication* app = guiState().application;
  pd.hwndOwner = app ? app->window : nullptr;
  if (haveSettings) {
    pd.hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
    if (auto* dm = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode))) {
      *dm = settings;
      GlobalUnlock(pd.hDevMode);
    }
  }
  pd.Flags = PD_NOSELECTION | PD_ENABLEPRINTHOOK | (allPages ? 0 : DWORD(PD_PAGENUMS)) |
             (collate ? DWORD(PD_COLLATE) : 0);
  pd.nFromPage = WORD(std::clamp(fromPage, 0, 0xFFFF));
  pd.nToPage = WORD(std::clamp(toPage, 0, 0xFFFF));
  pd.nMinPage = fromPage != 0 ? 1 : 0;
  pd.nMaxPage = 0xFFFF;
  pd.nCopies = WORD(std::clamp(copies, 1, 0xFFFF));
  pd.lpfnPrintHook = &PrintHook;
  pd.lCustData = LPARAM(this);
  if (app) app->DisableTaskWindows(nullptr);
  uint64_t serial = this->serial();
  BOOL confirmed = PrintDlg(&pd);
  if (app && guiState().application == app) app->EnableTaskWindows();
  bool alive = IsAlive(this, serial);
  if (confirmed && alive) {
    if (auto* dm = static_cast<DEVMODE*>(pd.hDevMode ? GlobalLock(pd.hDevMode) : nullptr)) {
      name.assign(dm->dmDeviceName, strnlen(dm->dmDeviceName, sizeof dm->dmDeviceName));
      copies = int32_t(pd.nCopies) * std::max<int32_t>(1, dm->dmCopies);
      collate = (pd.Flags & PD_COLLATE) || dm->dmCollate == DMCOLLATE_TRUE;
      orientation = dm->dmOrientation == DMORIENT_PORTRAIT ? 0 : 1;
      GlobalUnlock(pd.hDevMode);
    }
    allPages = !(pd.Flags & (PD_SELECTION | PD_PAGENUMS));
    fromPage = pd.nFromPage;
    toPage = pd.nToPage;
  }
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  return confirmed && alive ? 1 : 0;
}

uint16_t TPrintDialog::executeMethod() {
  int answer = Execute();
  ReturnLogical(answer == 1);
  return 0;
}

uint16_t TPrintDialog::setCopies(int32_t v) {
  copies = std::clamp(v, 1, 0xFFFF);
  return 0;
}
uint16_t TPrintDialog::setFromPage(int32_t v) {
  fromPage = std::clamp(v, 0, 0xFFFF);
  return 0;
}
uint16_t TPrintDialog::setToPage(int32_t v) {
  toPage = std::clamp(v, 0, 0xFFFF);
  return 0;
}

void TPrintDialog::RegisterMethods(uint16_t cls) {
  TOwnedObject::RegisterMethods(cls);
  Method<&TPrintDialog::executeMethod>(cls, "Execute");
  TextProperty<&TPrintDialog::caption, &TPrintDialog::caption>(cls, "Caption");
  LogicalProperty<&TPrintDialog::allPages, &TPrintDialog::allPages>(cls, "AllPages");
  LogicalProperty<&TPrintDialog::collate, &TPrintDialog::collate>(cls, "Collate");
  NumberProperty<&TPrintDialog::copiesValue, &TPrintDialog::setCopies>(cls, "Copies");
  NumberProperty<&TPrintDialog::fromPageValue, &TPrintDialog::setFromPage>(cls, "FromPage");
  NumberProperty<&TPrintDialog::toPageValue, &TPrintDialog::setToPage>(cls, "ToPage");
  TextProperty<&TPrintDialog::name>(cls, "Name");
  NumberProperty<&TPrintDialog::orientationValue>(cls, "Orientation");
}

TARN_MODULE(gui_printdialog) = {{}, TARN_NATIVE("TPRINTDIALOG", ClassFunction<TPrintDialog>)};

}  // namespace tarn::gui
