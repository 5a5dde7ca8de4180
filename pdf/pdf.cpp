// One PDF per export: a page per recorded metafile, translated in order.
#include "pdf/pdf.h"

#include "pdf/doc.h"
#include "pdf/output.h"
#include "pdf/translate.h"

namespace tarn::pdf {

namespace {

// Fills a document from a job, the step that the file and memory exports share. A paper number
// unknown to PdfPaperSizes takes its size from the millimetres, which must be set before NewPage
// because that keeps the current size for such papers. One translator serves the whole job, so its
// state outlives a page.
void Translate(const PdfExport& job, TPdfDoc& doc) {
  doc.SetInfo("Creator", job.creator);
  doc.SetInfo("Title", job.title);
  TPdfTranslator translator(doc);
  for (const PdfPage& page : job.pages) {
    if (job.betweenPages) job.betweenPages();
    double w = 0, h = 0;
    if (!PdfPaperSizes(page.paper, &w, &h)) {
      // A width of 210 mm becomes 210 / 25.4 * 72 = 595.28 points.
      w = page.widthMm / 25.4 * 72;
      h = page.heightMm / 25.4 * 72;
      if (page.landscape) std::swap(w, h);
      doc.SetPageSize(w, h);
    }
    doc.NewPage(page.paper, page.landscape);
    if (page.metafile) translator.TranslatePage(page.metafile);
  }
}

}  // namespace

bool ExportPdf(const PdfExport& job) {
  if (job.fileUtf8.empty()) return false;
  TPdfDoc doc(job.producer, job.now);
  doc.SetFileName(job.fileUtf8);
  Translate(job, doc);
  return doc.Save();
}

bool ExportPdfToMemory(const PdfExport& job, std::string* out) {
  TPdfDoc doc(job.producer, job.now);
  Translate(job, doc);
  TPdfOutput memory;
  doc.SaveTo(memory);
  // On failure the caller's string is left as it was.
  if (!memory.Close()) return false;
  *out = memory.memory();
  return true;
}

}  // namespace tarn::pdf
