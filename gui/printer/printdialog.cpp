// TPrintDialog: PrintDlg started from the printer's settings; the choice copied back.
#include "gui/printer/printdialog.h"

#include <algorithm>
#include <cstring>

#include "gui/core/binding.h"
#include "gui/printer/printer.h"
#include "platform/print/printdlg.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

// Runs the system print dialog with the active printer's settings and this object's properties as
// its starting values, then copies the user's choice back into the properties. Create takes the
// printer's name as the first default. Execute changes the properties only when the user confirmed
// and the object outlived the dialog; nothing is printed here.
void TPrintDialog::Create(TOwnedObject* owner) {
  TSystemDialog::Create(owner);
  if (auto* printer = static_cast<TPrinter*>(TPrinter::Singleton())) name = printer->activeName();
}

bool TPrintDialog::Execute() {
  auto* printer = static_cast<TPrinter*>(TPrinter::Singleton());
  DEVMODE settings{};
  bool haveSettings = printer && printer->settingsCopy(&settings);
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  if (haveSettings) {
    // PrintDlg may replace this block, so it must be movable global memory, and the handle is read
    // again from pd afterwards.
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
  // With fromPage at 0 the minimum is 0 as well, so the starting value lies within the range.
  pd.nMinPage = fromPage != 0 ? 1 : 0;
  pd.nMaxPage = 0xFFFF;
  pd.nCopies = WORD(std::clamp(copies, 1, 0xFFFF));
  pd.lpfnPrintHook = &TSystemDialog::Hook;
  // Taken before the dialog, because the object may no longer be readable after it.
  uint64_t serial = this->serial();
  bool confirmed = runDisabled([&](HWND owner) {
    pd.hwndOwner = owner;
    return PrintDlg(&pd) != FALSE;
  });
  // An event while the dialog ran may have destroyed this object.
  bool alive = IsAlive(this, serial);
  if (confirmed && alive) {
    if (auto* dm = static_cast<DEVMODE*>(pd.hDevMode ? GlobalLock(pd.hDevMode) : nullptr)) {
      // The device name is a fixed array that may be full without a terminating zero, so its
      // length is bounded.
      name.assign(dm->dmDeviceName, strnlen(dm->dmDeviceName, sizeof dm->dmDeviceName));
      // The product gives the count whichever field holds it: 3 and 1 give 3. A dmCopies of 0
      // counts as 1.
      copies = int32_t(pd.nCopies) * std::max<int32_t>(1, dm->dmCopies);
      collate = (pd.Flags & PD_COLLATE) || dm->dmCollate == DMCOLLATE_TRUE;
      orientation = dm->dmOrientation == DMORIENT_PORTRAIT ? 0 : 1;
      GlobalUnlock(pd.hDevMode);
    }
    allPages = !(pd.Flags & (PD_SELECTION | PD_PAGENUMS));
    fromPage = pd.nFromPage;
    toPage = pd.nToPage;
  }
  // Runs on cancel and after destruction too, since pd is local and owns both handles.
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  return confirmed && alive;
}

uint16_t TPrintDialog::setCopies(int32_t v) {
  // PRINTDLG holds these numbers in 16 bits, hence the upper limit.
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
  TSystemDialog::RegisterMethods(cls);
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
