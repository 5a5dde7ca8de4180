// The PDF of a printer DC's job: its pages at their own sheet sizes.
#include "pdf/pdf.h"
#include "platform/print/printdc.h"

namespace tarn::pdf {

namespace {

bool WritePrinterPdf(const std::vector<win::PrintedPage>& pages, const std::string& title,
                     std::string* pdf) {
  PdfExport job;
  job.producer = "Tarn";
  job.creator = "Tarn";
  job.title = title;
  for (const win::PrintedPage& page : pages) {
    PdfPage p;
    p.metafile = page.metafile;
    p.paper = 0;  // the sheet's exact size
    p.widthMm = page.widthMm;
    p.heightMm = page.heightMm;
    p.landscape = page.landscape;
    job.pages.push_back(p);
  }
  return ExportPdfToMemory(job, pdf);
}

const bool kInstalled = (InstallPrinterPdfWriter(), true);

}  // namespace

void InstallPrinterPdfWriter() { win::SetPrinterPdfWriter(&WritePrinterPdf); }

}  // namespace tarn::pdf
