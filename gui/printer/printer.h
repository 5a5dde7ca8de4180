// TPrinter: the program's one printer object. Pages are drawn in millimetres and recorded as
// metafiles (units of 1/2048 inch); the recorded pages are printed, previewed or written as PDF.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/binding.h"
#include "gui/core/tobject.h"
#include "platform/metafile/metafile.h"
#include "platform/print/devmode.h"

namespace tarn::gui {

class TBrush;
class TFont;
class TPen;

// A recorded page with the sheet it was drawn for. Held through shared pointers, so a job
// that lets messages run keeps its pages even when the document is started again meanwhile.
struct PrinterPage {
  PrinterPage() = default;
  PrinterPage(const PrinterPage&) = delete;
  PrinterPage& operator=(const PrinterPage&) = delete;
  ~PrinterPage();
  win::HENHMETAFILE metafile = nullptr;
  int paper = 4;          // the paper number, 0 for custom
  double widthMm = 210;   // portrait, exact
  double heightMm = 297;
  bool landscape = false;
  int widthUnits() const;   // as drawn: turned for landscape
  int heightUnits() const;
};
using PageList = std::vector<std::shared_ptr<PrinterPage>>;

// The preview controls that show the printer's pages.
class PrinterClient {
 public:
  virtual ~PrinterClient() = default;
  virtual void PrinterRefresh() = 0;  // the printer's Preview
  virtual void PrinterGone() = 0;     // the printer is being destroyed
};

// The number of a paper (1-31), its Windows paper code and size; false for any other number.
bool PrinterPaper(int number, int* code, double* widthMm, double* heightMm);

class TPrinter : public TOwnedObject {
 public:
  TPrinter();
  static TObject* Singleton();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;

  const PageList& pages() const { return pages_; }
  int pageWidthUnits() const;   // of the current settings, as drawn
  int pageHeightUnits() const;
  void addClient(PrinterClient* client);
  void removeClient(PrinterClient* client);

  // Native entry points (also used by the xBase methods).
  void beginDoc();
  void newPage();
  void endDoc();
  void abortDoc();
  bool toPdf(const std::string& file1252);
  // The printer names; waits (briefly) for the list asked for at creation.
  const std::vector<std::string>& printers();
  const std::string& activeName() {
    printers();
    return active_;
  }
  // A copy of the active printer's settings (opening it when needed); false without one.
  bool settingsCopy(win::DEVMODE* out);

 private:
  uint16_t beginDocMethod();
  uint16_t newPageMethod();
  uint16_t endDocMethod();
  uint16_t abortMethod();
  uint16_t drawTextMethod();
  uint16_t drawLineMethod();
  uint16_t drawBoxMethod();
  uint16_t drawShadowMethod();
  uint16_t drawBitmapMethod();
  uint16_t drawIconMethod();
  uint16_t splitTextMethod();
  uint16_t millimeterToPrinterMethod();
  uint16_t printerToMillimeterMethod();
  uint16_t toPdfMethod();
  uint16_t printMethod();
  uint16_t previewMethod();
  uint16_t beginEnhHandleMethod();
  uint16_t playEnhHandleMethod();
  uint16_t printersMethod();
  uint16_t defaultGetter();
  uint16_t activeGetter();
  uint16_t activeSetter();
  uint16_t pageSizeSetter();
  uint16_t pageWidthSetter();
  uint16_t pageHeightSetter();
  void setCustomSide(double* side);
  uint16_t orientationSetter();
  uint16_t transparentSetter();
  uint16_t networkSetter();
  uint16_t handleGetter();
  int32_t pageSizeValue() const { return paper_; }
  int32_t pageWidthValue() const;
  int32_t pageHeightValue() const;
  int32_t orientationValue() const { return orientation_; }
  int32_t pageNumberValue() const { return pageNumber_; }
  TObject* brushObject() const;
  TObject* fontObject() const;
  TObject* penObject() const;

  // Drawing helpers: the box of parameter n (left, top, right, bottom in mm) as units.
  bool boxParam(int n, win::RECT* box) const;
  int xUnits(double mm) const;
  int yUnits(double mm) const;
  double widthMmAsDrawn() const { return orientation_ ? heightMm_ : widthMm_; }
  double heightMmAsDrawn() const { return orientation_ ? widthMm_ : heightMm_; }
  void closePage(bool keep);
  void discardPages();
  void applyPageColours();
  void listPrinters();
  bool openActive();
  void closeActive();
  void writeSettings(win::DEVMODE* settings) const;
  void print();

  // drawing objects
  TBrush* brush_ = nullptr;
  TFont* font_ = nullptr;
  TPen* pen_ = nullptr;
  // the page being recorded and what it replaced
  win::HDC pageDc_ = nullptr;
  win::HGDIOBJ savedFont_ = nullptr, savedBrush_ = nullptr, savedPen_ = nullptr;
  win::COLORREF savedText_ = 0, savedBk_ = 0;
  int savedBkMode_ = 0;
  std::shared_ptr<PrinterPage> current_;  // the sheet of the page being recorded
  win::HENHMETAFILE replacement_ = nullptr;  // PlayEnhHandle's metafile for the current page
  win::HDC enhDc_ = nullptr;                 // BeginEnhHandle's free metafile DC
  bool inDoc_ = false;
  bool created_ = false;
  // page settings
  int orientation_ = 0;
  int paper_ = 4;
  double widthMm_ = 210, heightMm_ = 297;  // portrait, exact
  int pageNumber_ = 0;
  PageList pages_;
  std::string title_;
  bool showDialog_ = true;
  bool transparent_ = true;
  bool network_ = false;
  // printers
  struct PrinterList;
  std::shared_ptr<PrinterList> list_;
  std::vector<std::string> printers_;
  bool listed_ = false;
  std::string active_;
  win::HANDLE printer_ = nullptr;
  win::HANDLE settings_ = nullptr;  // a movable global block holding the DEVMODE
  std::vector<PrinterClient*> clients_;
  Event onPreview;
};

// TPRINTER(), the class function.
uint16_t TPrinterFunction();

}  // namespace tarn::gui
