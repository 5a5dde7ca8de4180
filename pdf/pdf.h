// Exporting recorded pages (enhanced metafiles in units of 1/2048 inch) as a PDF 1.4 file.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/metafile/metafile.h"

namespace tarn::pdf {

struct PdfPage {
  win::HENHMETAFILE metafile = nullptr;
  int paper = 4;            // the printer's paper number: 1-31; 0 for the custom size below
  bool landscape = false;
  double widthMm = 0;       // custom paper (portrait), used when paper is not 1-31
  double heightMm = 0;
};

struct PdfExport {
  std::string fileUtf8;     // where the PDF goes
  std::string producer;     // code page 1252 texts of the info dictionary
  std::string creator;
  std::string title;
  std::vector<PdfPage> pages;
  std::function<void()> betweenPages;  // e.g. let the application handle pending messages
  const std::tm* now = nullptr;        // the creation date (the current local time when null)
};

// Writes the file; false when it could not be written (no partial file is left behind).
bool ExportPdf(const PdfExport& job);
// The same document in memory (job.fileUtf8 is not used).
bool ExportPdfToMemory(const PdfExport& job, std::string* out);

// Printer DCs make their jobs' PDF here (installed at load time; calling it again is harmless).
void InstallPrinterPdfWriter();

}  // namespace tarn::pdf
