// Printer DCs: a recording DC whose pages are metafiles over the whole sheet; the document
// becomes one PDF, written to a file or handed to the spooler when it ends.
#include "platform/print/printdc.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/metafile/recorder.h"
#include "platform/metafile/store.h"
#include "platform/print/printdc_internal.h"
#include "platform/print/spooler.h"
#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/gdistate.h"
#include "platform/win/system.h"
#include "text/cp1252.h"

namespace tarn::win {
namespace {

enum : DWORD { ERROR_NOT_SUPPORTED = 50, ERROR_NO_DATA = 232, ERROR_WRITE_FAULT = 29 };

struct Sheet {
  double widthMm = 210;   // as printed: turned for landscape
  double heightMm = 297;
  bool landscape = false;
};

// One entry per printer DC. inPage is set only while inDoc is, and the metafiles in pages belong
// to this entry until discardPages frees them or EndDoc moves them out.
struct PrinterDc {
  std::string device;  // 1252
  Sheet sheet;         // the settings of the next page
  bool inDoc = false;
  bool inPage = false;
  std::string title;
  std::string output;  // UTF-8 file name, empty for the spooler
  std::vector<PrintedPage> pages;
};

struct PrintState {
  std::unordered_map<uintptr_t, PrinterDc> dcs;
  PrinterPdfWriter writer = nullptr;
  int lastJob = 0;
};

PrintState& state() {
  static PrintState& s = *new PrintState;
  return s;
}

PrinterDc* printerOf(HDC hdc) {
  auto it = state().dcs.find(HandleValue(hdc));
  return it == state().dcs.end() ? nullptr : &it->second;
}

// Gives the sheet in millimetres as printed. An A4 landscape answer of 2970 by 2100 from
// PageSizeOf becomes 297.0 by 210.0 and must not be swapped again; the swap below serves the
// default size alone.
Sheet sheetOf(const DEVMODE& settings) {
  Sheet s;
  s.landscape = (settings.dmFields & DM_ORIENTATION) && settings.dmOrientation == DMORIENT_LANDSCAPE;
  PaperSize size;
  if (PageSizeOf(settings, &size)) {  // already turned for landscape
    s.widthMm = size.width / 10.0;
    s.heightMm = size.length / 10.0;
  } else if (s.landscape) {
    std::swap(s.widthMm, s.heightMm);
  }
  return s;
}

void discardPages(PrinterDc& p) {
  for (PrintedPage& page : p.pages) DeleteEnhMetaFile(page.metafile);
  p.pages.clear();
}

int fail(DWORD code, int answer = SP_ERROR) {
  SetLastError(code);
  return answer;
}

// Succeeds only when every byte was written and fclose also reported success, since buffered data
// may fail to reach the disk as late as the close. A partial file is removed.
bool writeFile(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (fclose(f) == 0) && ok;
  if (!ok) remove(path.c_str());
  return ok;
}

// The state a page starts from is the DC's own: it goes into the new page's records.
void recordCurrentState(HDC hdc) {
  DeviceContext* dc = FindDc(hdc);
  if (!dc || !dc->recorder) return;
  EmfRecorder& r = *dc->recorder;
  r.Value(emf::EMR_SETTEXTCOLOR, ResolveColour(dc->st.text));
  r.Value(emf::EMR_SETBKCOLOR, ResolveColour(dc->st.bk));
  r.Value(emf::EMR_SETBKMODE, uint32_t(dc->st.bkMode));
  r.Value(emf::EMR_SETTEXTALIGN, dc->st.align);
  for (HGDIOBJ o : {HGDIOBJ(dc->st.pen), HGDIOBJ(dc->st.brush), HGDIOBJ(dc->st.font)}) {
    if (GdiObject* object = FindObject(o, 0)) r.Select(o, *object);
  }
}

}  // namespace

void SetPrinterPdfWriter(PrinterPdfWriter writer) { state().writer = writer; }
int LastPrintJob() { return state().lastJob; }

bool IsPrinterDc(HDC hdc) { return printerOf(hdc) != nullptr; }

void ForgetPrinterDc(HDC hdc) {
  auto it = state().dcs.find(HandleValue(hdc));
  if (it == state().dcs.end()) return;
  discardPages(it->second);
  state().dcs.erase(it);
}

// Pixels come from the sheet at 600 dpi: 210 mm / 25.4 * 600 = 4960.6, so A4 is 4961 wide, and 297
// mm gives 7016. The sheet is read on each call, so a ResetDC between pages changes the answers at
// once.
int PrinterDeviceCaps(HDC hdc, int index) {
  PrinterDc* p = printerOf(hdc);
  if (!p) return 0;
  // The whole sheet is printable: a PDF page has no margins of its own.
  int width = int(std::lround(p->sheet.widthMm / 25.4 * kPrinterDpi));
  int height = int(std::lround(p->sheet.heightMm / 25.4 * kPrinterDpi));
  switch (index) {
    case LOGPIXELSX: case LOGPIXELSY: return kPrinterDpi;
    case PHYSICALWIDTH: case HORZRES: return width;
    case PHYSICALHEIGHT: case VERTRES: return height;
    case PHYSICALOFFSETX: case PHYSICALOFFSETY: return 0;
    case HORZSIZE: return int(std::lround(p->sheet.widthMm));
    case VERTSIZE: return int(std::lround(p->sheet.heightMm));
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case TECHNOLOGY: return DT_RASPRINTER;
  }
  return 0;
}

HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODE* mode) {
  (void)port;
  if (!device || !*device || (driver && std::strcmp(driver, "DISPLAY") == 0)) return NewScreenDc();
  HANDLE printer = nullptr;
  if (!OpenPrinter(device, &printer, nullptr)) return nullptr;
  DEVMODE settings{};
  LONG got = DocumentProperties(nullptr, printer, device, &settings, mode,
                                DM_OUT_BUFFER | (mode ? DWORD(DM_IN_BUFFER) : 0));
  // Closed before got is tested, so the handle is released on failure too; the DC itself needs
  // just the name and the sheet.
  ClosePrinter(printer);
  if (got < 0) return nullptr;
  HDC hdc = NewRecordingDc(nullptr);
  FindDc(hdc)->printer = true;
  PrinterDc& p = state().dcs[HandleValue(hdc)];
  p.device = device;
  p.sheet = sheetOf(settings);
  return hdc;
}

HDC ResetDC(HDC hdc, const DEVMODE* mode) {
  PrinterDc* p = printerOf(hdc);
  if (!p) return FindDc(hdc) ? hdc : nullptr;
  if (p->inPage || !mode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The sheet is built from mode alone, not merged with the earlier one. An open document goes on,
  // so its pages may differ in size.
  p->sheet = sheetOf(*mode);
  return hdc;
}

// Answers 1 rather than a job number, because the job is created only in EndDoc. The texts of info
// are copied, so it need not outlive the call.
int StartDoc(HDC hdc, const DOCINFO* info) {
  PrinterDc* p = printerOf(hdc);
  if (!p || p->inDoc) return fail(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  p->inDoc = true;
  p->title = info && info->lpszDocName ? info->lpszDocName : "";
  p->output = info && info->lpszOutput && *info->lpszOutput
                  ? Utf8From1252(info->lpszOutput, std::strlen(info->lpszOutput))
                  : std::string();
  discardPages(*p);
  return 1;
}

int StartPage(HDC hdc) {
  PrinterDc* p = printerOf(hdc);
  if (!p || !p->inDoc || p->inPage) return fail(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE, 0);
  // The frame is in hundredths of a millimetre with inclusive edges, hence the - 1: 210 mm gives 0
  // to 20999. The scale 2048 / 600 = 3.413 turns a device pixel into the 1/2048 inch units the PDF
  // writer expects.
  RECT frame{0, 0, LONG(std::lround(p->sheet.widthMm * 100)) - 1,
             LONG(std::lround(p->sheet.heightMm * 100)) - 1};
  if (!AttachPageRecorder(hdc, frame, 2048.0 / kPrinterDpi)) return fail(ERROR_INVALID_PARAMETER, 0);
  p->inPage = true;
  recordCurrentState(hdc);
  return 1;
}

int EndPage(HDC hdc) {
  PrinterDc* p = printerOf(hdc);
  if (!p || !p->inPage) return fail(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE, 0);
  // Cleared before the detach, so the page counts as closed even when no metafile comes back.
  p->inPage = false;
  HENHMETAFILE page = DetachPageRecorder(hdc);
  if (!page) return fail(ERROR_INVALID_PARAMETER, 0);
  PrintedPage printed;
  printed.metafile = page;
  printed.landscape = p->sheet.landscape;
  // The writer wants portrait measures plus a flag, so a landscape sheet of 297 by 210 is stored
  // as 210 by 297. ResetDC refuses to run inside a page, so the sheet is still the one the page
  // started with.
  printed.widthMm = p->sheet.landscape ? p->sheet.heightMm : p->sheet.widthMm;
  printed.heightMm = p->sheet.landscape ? p->sheet.widthMm : p->sheet.heightMm;
  p->pages.push_back(printed);
  return 1;
}

int AbortDoc(HDC hdc) {
  PrinterDc* p = printerOf(hdc);
  if (!p) return fail(ERROR_INVALID_HANDLE);
  if (p->inPage) DeleteEnhMetaFile(DetachPageRecorder(hdc));
  p->inPage = false;
  p->inDoc = false;
  discardPages(*p);
  return 1;
}

int EndDoc(HDC hdc) {
  PrinterDc* p = printerOf(hdc);
  if (!p || !p->inDoc) return fail(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  if (p->inPage && EndPage(hdc) <= 0) {
    AbortDoc(hdc);
    return SP_ERROR;
  }
  // From here the DC is ready for another StartDoc whatever the outcome: the pages move to a local
  // vector and the texts are copied. The clear() matters because a moved-from vector has
  // unspecified contents.
  p->inDoc = false;
  std::vector<PrintedPage> pages = std::move(p->pages);
  p->pages.clear();
  std::string device = p->device, title = p->title, output = p->output;
  auto release = [&] {
    for (PrintedPage& page : pages) DeleteEnhMetaFile(page.metafile);
  };
  if (pages.empty()) return fail(ERROR_NO_DATA);
  std::string pdf;
  PrinterPdfWriter writer = state().writer;
  bool made = writer && writer(pages, title, &pdf);
  // Freed before the results are tested, so the metafiles go on each path, including a missing
  // writer or a failed one.
  release();
  if (!writer) return fail(ERROR_NOT_SUPPORTED);
  if (!made) return fail(ERROR_WRITE_FAULT);
  // Writing to a file answers 1 and leaves lastJob as it was, since no job exists.
  if (!output.empty()) return writeFile(output, pdf) ? 1 : fail(ERROR_WRITE_FAULT);
  int job = SpoolPdfDocument(device.c_str(), title.c_str(), pdf, nullptr);
  if (job <= 0) return SP_ERROR;  // the spooler set the last error
  state().lastJob = job;
  return job;
}

}  // namespace tarn::win
