// The print dialog over the spooler: the choice starts from the caller's blocks (or the
// default printer), is answered, and comes back as new DEVMODE and DEVNAMES blocks.
#include "platform/print/printdlg.h"

#include <cstring>
#include <deque>
#include <vector>

#include "platform/print/printdc.h"
#include "platform/print/spooler.h"
#include "platform/win/shell.h"

namespace tarn::win {
namespace {

struct DialogState {
  std::deque<PrintDlgAnswer> answers;
  DWORD error = 0;
};

DialogState& dialog() {
  static DialogState& s = *new DialogState;
  return s;
}

BOOL fail(DWORD error) {
  dialog().error = error;
  return FALSE;
}

std::string defaultPrinter() {
  DWORD needed = 0, returned = 0;
  EnumPrinters(PRINTER_ENUM_DEFAULT, nullptr, 5, nullptr, 0, &needed, &returned);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!EnumPrinters(PRINTER_ENUM_DEFAULT, nullptr, 5, buffer.data(), needed, &needed, &returned) ||
      returned == 0)
    return {};
  return reinterpret_cast<PRINTER_INFO_5*>(buffer.data())->pPrinterName;
}

// The device the caller's blocks name, or "".
std::string deviceOf(const PRINTDLG& pd, DEVMODE* callerMode, bool* haveMode) {
  std::string device;
  *haveMode = false;
  if (pd.hDevMode && GlobalSize(pd.hDevMode) >= sizeof(DEVMODE)) {
    auto* dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    if (dm) {
      *callerMode = *dm;
      callerMode->dmDeviceName[sizeof callerMode->dmDeviceName - 1] = 0;
      device = callerMode->dmDeviceName;
      *haveMode = true;
      GlobalUnlock(pd.hDevMode);
    }
  }
  if (pd.hDevNames && GlobalSize(pd.hDevNames) > sizeof(DEVNAMES)) {
    size_t size = GlobalSize(pd.hDevNames);
    auto* base = static_cast<const char*>(GlobalLock(pd.hDevNames));
    if (base) {
      DEVNAMES names;
      std::memcpy(&names, base, sizeof names);
      if (names.wDeviceOffset < size) device.assign(base + names.wDeviceOffset,
                                                    strnlen(base + names.wDeviceOffset, size - names.wDeviceOffset));
      GlobalUnlock(pd.hDevNames);
    }
  }
  return device;
}

// The printer's settings with the caller's fields over them; false when it cannot be opened.
bool settingsOf(const std::string& device, const DEVMODE* callerMode, DEVMODE* out) {
  HANDLE printer = nullptr;
  if (!OpenPrinter(device.c_str(), &printer, nullptr)) return false;
  LONG got = DocumentProperties(nullptr, printer, device.c_str(), out, callerMode,
                                DM_OUT_BUFFER | (callerMode ? DWORD(DM_IN_BUFFER) : 0));
  ClosePrinter(printer);
  return got >= 0;
}

HANDLE blockOf(const void* data, size_t size) {
  HANDLE block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  void* p = block ? GlobalLock(block) : nullptr;
  if (!p) return block;
  std::memcpy(p, data, size);
  GlobalUnlock(block);
  return block;
}

HANDLE namesBlock(const std::string& device, bool isDefault) {
  const std::string driver = "winspool", port = "CUPS:";
  std::vector<char> bytes(sizeof(DEVNAMES));
  DEVNAMES names;
  names.wDriverOffset = WORD(bytes.size());
  bytes.insert(bytes.end(), driver.begin(), driver.end());
  bytes.push_back(0);
  names.wDeviceOffset = WORD(bytes.size());
  bytes.insert(bytes.end(), device.begin(), device.end());
  bytes.push_back(0);
  names.wOutputOffset = WORD(bytes.size());
  bytes.insert(bytes.end(), port.begin(), port.end());
  bytes.push_back(0);
  names.wDefault = isDefault ? 1 : 0;
  std::memcpy(bytes.data(), &names, sizeof names);
  return blockOf(bytes.data(), bytes.size());
}

}  // namespace

void QueuePrintDlgAnswer(PrintDlgAnswer answer) { dialog().answers.push_back(std::move(answer)); }
void ClearPrintDlgAnswers() { dialog().answers.clear(); }
DWORD CommDlgExtendedError() { return dialog().error; }

BOOL PrintDlg(PRINTDLG* pd) {
  dialog().error = 0;
  if (!pd || pd->lStructSize != sizeof(PRINTDLG)) return fail(CDERR_STRUCTSIZE);
  DEVMODE callerMode{};
  bool haveMode = false;
  std::string device = deviceOf(*pd, &callerMode, &haveMode);
  std::string fallback = defaultPrinter();
  if (device.empty()) device = fallback;
  if (device.empty()) return fail(PDERR_NODEFAULTPRN);
  DEVMODE settings{};
  if (!settingsOf(device, haveMode ? &callerMode : nullptr, &settings)) return fail(PDERR_PRINTERNOTFOUND);

  PrintDlgChoice choice;
  choice.device = device;
  choice.flags = pd->Flags & (PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
  if ((pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE) && settings.dmCollate == DMCOLLATE_TRUE)
    choice.flags |= PD_COLLATE;
  choice.fromPage = pd->nFromPage;
  choice.toPage = pd->nToPage;
  choice.copies = (pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE) ? WORD(settings.dmCopies)
                                                              : (pd->nCopies ? pd->nCopies : 1);
  choice.landscape = settings.dmOrientation == DMORIENT_LANDSCAPE;
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    if (dialog().answers.empty()) return FALSE;  // no one to answer: cancelled
    PrintDlgAnswer answer = std::move(dialog().answers.front());
    dialog().answers.pop_front();
    if (!answer || !answer(&choice)) return FALSE;
  }
  if (choice.device != device) {
    // Another printer: its own defaults, with the layout the caller asked for.
    DEVMODE other{};
    if (!settingsOf(choice.device, haveMode ? &callerMode : nullptr, &other))
      return fail(PDERR_PRINTERNOTFOUND);
    settings = other;
    device = choice.device;
  }
  settings.dmFields |= DM_ORIENTATION | DM_COPIES | DM_COLLATE;
  settings.dmOrientation = choice.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  WORD copies = choice.copies ? choice.copies : 1;
  bool collate = (choice.flags & PD_COLLATE) != 0;
  if (pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
    settings.dmCopies = int16_t(copies);
    settings.dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    pd->nCopies = 1;
  } else {
    settings.dmCopies = 1;
    settings.dmCollate = DMCOLLATE_FALSE;
    pd->nCopies = copies;
  }
  pd->Flags = (pd->Flags & ~DWORD(PD_PAGENUMS | PD_SELECTION | PD_COLLATE)) |
              (choice.flags & (PD_PAGENUMS | PD_SELECTION | PD_COLLATE));
  if (choice.flags & PD_PAGENUMS) {
    WORD lo = pd->nMinPage, hi = pd->nMaxPage ? pd->nMaxPage : 0xFFFF;
    auto clampPage = [&](WORD v) { return v < lo ? lo : v > hi ? hi : v; };
    pd->nFromPage = clampPage(choice.fromPage);
    pd->nToPage = clampPage(choice.toPage < choice.fromPage ? choice.fromPage : choice.toPage);
  }
  std::strncpy(settings.dmDeviceName, device.c_str(), sizeof settings.dmDeviceName - 1);
  if (pd->hDevMode) GlobalFree(pd->hDevMode);
  if (pd->hDevNames) GlobalFree(pd->hDevNames);
  pd->hDevMode = blockOf(&settings, sizeof settings);
  pd->hDevNames = namesBlock(device, device == fallback);
  pd->hDC = nullptr;
  if (pd->Flags & PD_RETURNDC) pd->hDC = CreateDC(nullptr, device.c_str(), nullptr, &settings);
  return TRUE;
}

}  // namespace tarn::win
