// A printer's device context: pages drawn at a virtual 600 dots per inch are recorded as
// metafiles and, when the document ends, sent to the spooler as one PDF job.
//
// The PDF itself comes from a writer that the PDF subsystem installs (this layer cannot
// reach it); without one EndDoc fails with ERROR_NOT_SUPPORTED.
#pragma once

#include <string>
#include <vector>

#include "platform/metafile/metafile.h"
#include "platform/print/devmode.h"
#include "platform/win/types.h"

namespace tarn::win {

enum : int {
  PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113,
};
enum : int { DT_RASPRINTER = 2 };
constexpr int SP_ERROR = -1;
constexpr int kPrinterDpi = 600;

struct DOCINFO {
  int cbSize;
  const char* lpszDocName;   // the job's title (1252)
  const char* lpszOutput;    // a file to write instead of the spooler, or null
  const char* lpszDatatype;
  DWORD fwType;
};

// driver "DISPLAY" (or no device): a screen DC. Otherwise a printer DC for device, with its
// settings merged from mode (when given) over the queue's defaults; null with the spooler's
// last error when the printer cannot be opened.
HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODE* mode);
// New page settings, taking effect at the next StartPage; null inside a page.
HDC ResetDC(HDC hdc, const DEVMODE* mode);

// Answer > 0 on success, SP_ERROR (or 0 for StartPage/EndPage) with the last error set.
int StartDoc(HDC hdc, const DOCINFO* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
// Writes the job: the pages as one PDF, to the output file or through the spooler. A document
// without pages starts no job.
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);

// What the PDF writer is given: each page's metafile (units of 1/2048 inch over the whole
// sheet) and its sheet, portrait width and height in millimetres plus the orientation.
struct PrintedPage {
  HENHMETAFILE metafile = nullptr;
  double widthMm = 0;
  double heightMm = 0;
  bool landscape = false;
};
// Answers the document's bytes; false when it could not be made.
using PrinterPdfWriter = bool (*)(const std::vector<PrintedPage>& pages, const std::string& title,
                                  std::string* pdf);
void SetPrinterPdfWriter(PrinterPdfWriter writer);

// The last job EndDoc sent to the spooler (0 when none): its number, for callers that follow it.
int LastPrintJob();

}  // namespace tarn::win
