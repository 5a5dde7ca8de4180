// The print dialog over the spooler: the choice starts from the caller's blocks (or the
// default printer), is answered, and comes back as new DEVMODE and DEVNAMES blocks.
#include "platform/print/printdlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/commdlg/recordcheck.h"
#include "platform/print/printdc.h"
#include "platform/print/spooler.h"
#include "platform/win/shell.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace tarn::win {
namespace {

struct DialogState {
  std::deque<PrintDlgAnswer> answers;
};

DialogState& dialog() {
  static DialogState& s = *new DialogState;
  return s;
}

BOOL fail(DWORD error) {
  SetCommDlgError(error);
  return FALSE;
}

// Asks twice: the first call, without a buffer, fails but reports the bytes needed; the second
// fills a buffer of that size. No queues, or no answer from the server, gives needed 0 and an
// empty list. The names are copied, as the records point into the local buffer.
std::vector<std::string> localPrinters() {
  std::vector<std::string> names;
  DWORD needed = 0, returned = 0;
  EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &needed, &returned);
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 5, buffer.data(), needed, &needed, &returned))
    return names;
  for (DWORD i = 0; i < returned; i++)
    names.emplace_back(reinterpret_cast<PRINTER_INFO_5*>(buffer.data())[i].pPrinterName);
  return names;
}

enum : int {
  kPrinterList = PRINTDLG_PRINTERS, kAllPages = PRINTDLG_ALLPAGES, kSomePages = PRINTDLG_PAGENUMS,
  kFrom = PRINTDLG_FROM, kTo = PRINTDLG_TO, kCopies = PRINTDLG_COPIES, kCollate = PRINTDLG_COLLATE,
  kPortrait = PRINTDLG_PORTRAIT, kLandscape = PRINTDLG_LANDSCAPE,
};

// The dialog itself: the printer, the range, copies with collation, and the orientation.
class PrintDialog : public CommonDialog {
 public:
  // The hook is passed on just when PD_ENABLEPRINTHOOK is set; lpfnPrintHook alone has no effect
  // here. pd and choice are kept as pointers and must outlive the window.
  PrintDialog(PRINTDLG* pd, PrintDlgChoice* choice)
      : CommonDialog(commdlg::DialogKind::Any,
                     (pd->Flags & PD_ENABLEPRINTHOOK) ? pd->lpfnPrintHook : nullptr, LPARAM(pd)),
        pd_(pd),
        choice_(choice) {}

 protected:
  // WS_GROUP starts a new radio group, so the page range and the orientation are chosen
  // independently; moving a control across such a mark changes which buttons exclude each other.
  // Texts are 1252, and in \xE1 the following g ends the escape; a letter from a to f there would
  // be read as part of it.
  void build() override {
    add("Static", "Impresora:", 0, 10, 13, 70, 16, -1);
    add("ComboBox", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 85, 10, 265, 150, kPrinterList);
    add("Button", "Todas las p\xE1ginas", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 10, 45, 150, 20,
        kAllPages);
    add("Button", "P\xE1ginas desde", BS_AUTORADIOBUTTON, 10, 70, 110, 20, kSomePages);
    add("Edit", "", WS_TABSTOP | WS_BORDER | ES_NUMBER, 125, 70, 45, 20, kFrom);
    add("Static", "hasta", 0, 180, 72, 40, 16, -1);
    add("Edit", "", WS_TABSTOP | WS_BORDER | ES_NUMBER, 220, 70, 45, 20, kTo);
    add("Static", "Copias:", 0, 10, 107, 70, 16, -1);
    add("Edit", "", WS_TABSTOP | WS_BORDER | ES_NUMBER, 85, 105, 45, 20, kCopies);
    add("Button", "Intercalar", WS_TABSTOP | BS_AUTOCHECKBOX, 150, 105, 120, 20, kCollate);
    add("Button", "Vertical", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 10, 140, 100, 20, kPortrait);
    add("Button", "Horizontal", BS_AUTORADIOBUTTON, 120, 140, 100, 20, kLandscape);
    add("Button", "Aceptar", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 190, 195, 75, 23, IDOK);
    add("Button", "Cancelar", WS_TABSTOP, 275, 195, 75, 23, IDCANCEL);
  }
  void load() override {
    std::vector<std::string> names = localPrinters();
    // A remote printer, or one the list missed, is put first so that the box can show and keep it.
    if (std::find(names.begin(), names.end(), choice_->device) == names.end())
      names.insert(names.begin(), choice_->device);
    HWND list = control(kPrinterList);
    for (size_t i = 0; i < names.size(); i++) {
      SendMessage(list, CB_ADDSTRING, 0, LPARAM(names[i].c_str()));
      // i serves as the index in the box because the style has no CBS_SORT and the names keep
      // their order.
      if (names[i] == choice_->device) SendMessage(list, CB_SETCURSEL, WPARAM(i), 0);
    }
    // PD_SELECTION has no button here, so a selection shows as all pages, and accept() then drops
    // the flag.
    bool some = (choice_->flags & PD_PAGENUMS) != 0;
    SendMessage(control(some ? kSomePages : kAllPages), BM_SETCHECK, BST_CHECKED, 0);
    SetWindowText(control(kFrom), std::to_string(choice_->fromPage).c_str());
    SetWindowText(control(kTo), std::to_string(choice_->toPage).c_str());
    SetWindowText(control(kCopies), std::to_string(choice_->copies).c_str());
    if (choice_->flags & PD_COLLATE) SendMessage(control(kCollate), BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(control(choice_->landscape ? kLandscape : kPortrait), BM_SETCHECK, BST_CHECKED, 0);
  }
  void answer(const commdlg::Answer&) override { pressOk(); }
  bool accept() override {
    char text[256] = "";
    HWND list = control(kPrinterList);
    LRESULT at = SendMessage(list, CB_GETCURSEL, 0, 0);
    // The length test leaves room for the NUL: names up to 255 bytes are read. With nothing
    // selected, or a longer name, the device stays as it was.
    if (at >= 0 && SendMessage(list, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof text)) {
      SendMessage(list, CB_GETLBTEXT, WPARAM(at), LPARAM(text));
      if (*text) choice_->device = text;
    }
    auto number = [&](int id) {
      char digits[16] = "";
      GetWindowText(control(id), digits, sizeof digits);
      return std::clamp(std::atoi(digits), 0, 0xFFFF);
    };
    bool some = SendMessage(control(kSomePages), BM_GETCHECK, 0, 0) == BST_CHECKED;
    choice_->flags = (some ? DWORD(PD_PAGENUMS) : 0) |
                     (SendMessage(control(kCollate), BM_GETCHECK, 0, 0) == BST_CHECKED ? DWORD(PD_COLLATE) : 0);
    choice_->fromPage = WORD(number(kFrom));
    choice_->toPage = WORD(number(kTo));
    choice_->copies = WORD(std::max(1, number(kCopies)));
    choice_->landscape = SendMessage(control(kLandscape), BM_GETCHECK, 0, 0) == BST_CHECKED;
    return true;
  }

 private:
  PRINTDLG* pd_;
  PrintDlgChoice* choice_;
};

// Works in two calls like localPrinters. returned is tested as well, because a default that
// vanished in between makes the second call succeed with no record to read.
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
  // The name in DEVNAMES, when its offset is usable, replaces the one in the DEVMODE, which is
  // limited to 31 characters.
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
      // The offset must fall inside the block, and strnlen stops at its end: with 40 bytes and
      // offset 17 at most 23 are read.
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

// The texts follow the 8-byte header, and each offset is the size reached before its text is
// added: driver 8, device 8 + 9 = 17, and for a six-letter printer name the port 17 + 7 = 24. The
// header is copied in last, once the offsets are known.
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
BOOL PrintDlg(PRINTDLG* pd) {
  constexpr DWORD kTemplates = 0x4000 | 0x8000 | 0x10000 | 0x20000;  // PD_ENABLE...TEMPLATE...
  if (!CheckRecord(pd, pd ? pd->Flags : 0, PD_ENABLEPRINTHOOK, kTemplates, pd && pd->lpfnPrintHook))
    return FALSE;
  DEVMODE callerMode{};
  bool haveMode = false;
  std::string device = deviceOf(*pd, &callerMode, &haveMode);
  std::string fallback = defaultPrinter();
  if (device.empty()) device = fallback;
  if (device.empty()) return fail(PDERR_NODEFAULTPRN);
  DEVMODE settings{};
  // The settings are read before anything is shown, so a printer that cannot be opened fails
  // without a dialog. Until the choice is final *pd is just read, which is what lets cancelling
  // and errors leave it unchanged.
  if (!settingsOf(device, haveMode ? &callerMode : nullptr, &settings)) return fail(PDERR_PRINTERNOTFOUND);

  PrintDlgChoice choice;
  choice.device = device;
  choice.flags = pd->Flags & (PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
  if ((pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE) && settings.dmCollate == DMCOLLATE_TRUE)
    choice.flags |= PD_COLLATE;
  choice.fromPage = pd->nFromPage;
  choice.toPage = pd->nToPage;
  // Copies come from the DEVMODE or from nCopies, not from both; an nCopies of 0 counts as 1.
  choice.copies = (pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE) ? WORD(settings.dmCopies)
                                                              : (pd->nCopies ? pd->nCopies : 1);
  choice.landscape = settings.dmOrientation == DMORIENT_LANDSCAPE;
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    if (!dialog().answers.empty()) {
      PrintDlgAnswer answer = std::move(dialog().answers.front());
      // Taken off the queue before it runs, so an answer that calls PrintDlg or queues another
      // finds the queue already advanced. An empty function counts as a cancel.
      dialog().answers.pop_front();
      if (!answer || !answer(&choice)) return FALSE;
    } else {
      PrintDialog window(pd, &choice);
      if (!window.takeAnswer()) return FALSE;
      if (!window.runModal(pd->hwndOwner, "Imprimir", 360, 230)) return FALSE;
    }
  }
  if (choice.device != device) {
    // Another printer: its own defaults, with the layout the caller asked for.
    DEVMODE other{};
    // The caller's fields are merged again from callerMode, not from settings, so the first
    // printer's own defaults do not carry over.
    if (!settingsOf(choice.device, haveMode ? &callerMode : nullptr, &other))
      return fail(PDERR_PRINTERNOTFOUND);
    settings = other;
    device = choice.device;
  }
  // These bits make later readers heed the values: merge() and sheetOf() skip an orientation whose
  // bit is clear.
  settings.dmFields |= DM_ORIENTATION | DM_COPIES | DM_COLLATE;
  settings.dmOrientation = choice.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  WORD copies = choice.copies ? choice.copies : 1;
  bool collate = (choice.flags & PD_COLLATE) != 0;
  // The count is handed back in one place, with 1 in the other, so a caller that honours both does
  // not multiply them: 3 copies give dmCopies 3 and nCopies 1, or dmCopies 1 and nCopies 3. In the
  // second case collation is reported by PD_COLLATE alone.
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
    // A maximum of 0 means no upper limit. With pages 1 to 10, a choice of 8 to 3 becomes 8 to 8,
    // and 0 to 50 becomes 1 to 10.
    WORD lo = pd->nMinPage, hi = pd->nMaxPage ? pd->nMaxPage : 0xFFFF;
    auto clampPage = [&](WORD v) { return v < lo ? lo : v > hi ? hi : v; };
    pd->nFromPage = clampPage(choice.fromPage);
    pd->nToPage = clampPage(choice.toPage < choice.fromPage ? choice.fromPage : choice.toPage);
  }
  std::strncpy(settings.dmDeviceName, device.c_str(), sizeof settings.dmDeviceName - 1);
  // The old blocks are freed only now, after their last use, and the handles in *pd are replaced;
  // copies of them the caller kept are no longer valid.
  if (pd->hDevMode) GlobalFree(pd->hDevMode);
  if (pd->hDevNames) GlobalFree(pd->hDevNames);
  pd->hDevMode = blockOf(&settings, sizeof settings);
  pd->hDevNames = namesBlock(device, device == fallback);
  pd->hDC = nullptr;
  if (pd->Flags & PD_RETURNDC) pd->hDC = CreateDC(nullptr, device.c_str(), nullptr, &settings);
  return TRUE;
}

}  // namespace tarn::win
