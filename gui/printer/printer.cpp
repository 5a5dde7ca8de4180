// TPrinter: documents of recorded pages, drawing in millimetres, the printer list and the
// settings of the active printer.
#include "gui/printer/printer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "gui/core/application.h"
#include "gui/core/basecontrol.h"
#include "gui/core/brush.h"
#include "gui/core/font.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"
#include "pdf/pdf.h"
#include "platform/print/printdc.h"
#include "platform/print/printdlg.h"
#include "platform/print/spooler.h"
#include "platform/win/errortext.h"
#include "platform/win/shell.h"
#include "platform/win.h"
#include "text/cp1252.h"
#include "vm/array.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

namespace {

// Records documents as enhanced metafiles, one per page, and plays them back to a printer, a PDF
// file or the registered preview clients. beginDoc opens a document, newPage closes the page
// before it and records on pageDc_, and endDoc keeps the last page; the drawing methods do nothing
// without an open page. Millimetres become units of 2048 to the inch. Page settings live in
// members and are copied into settings_, the driver's DEVMODE, when a printer is opened. Printing,
// PDF and preview are refused while a document is open.
constexpr double kUnitsPerMm = 2048 / 25.4;

struct PaperRow {
  int code;
  double width, height;
};
// Paper number - 1 -> Windows paper code and size in millimetres.
constexpr PaperRow kPapers[31] = {
    {1, 215.9, 279.4}, {5, 215.9, 355.6}, {8, 297, 420},       {9, 210, 297},
    {11, 148, 210},    {12, 257, 364},    {13, 182, 257},      {24, 431.8, 558.8},
    {25, 558.8, 863.6}, {26, 863.6, 1117.6}, {3, 279.4, 431.8}, {4, 431.8, 279.4},
    {6, 139.7, 215.9}, {7, 184.1, 266.7}, {14, 215.9, 330.2},  {15, 215, 275},
    {29, 324, 458},    {30, 229, 324},    {28, 162, 229},      {31, 114, 162},
    {32, 114, 229},    {33, 250, 353},    {34, 176, 250},      {35, 176, 125},
    {27, 110, 220},    {36, 110, 230},    {37, 98.4, 190.5},   {38, 92, 165},
    {39, 377.8, 279.4}, {40, 215.9, 304.8}, {41, 215.9, 330.2},
};

// Set by Create and cleared by Destroy, so Singleton gives null outside that span and callers must
// check.
TPrinter* gPrinter = nullptr;

// Cuts off the fraction: 210 mm gives 16932 units and 297 mm gives 23947.
int Units(double mm) { return int(mm * kUnitsPerMm); }

// The printer list is asked for on a thread of its own: start-up never waits for the spooler.
struct ListResult {
  std::mutex lock;
  std::condition_variable done;
  // Tested under the lock by the waiting side, so an answer that came before the wait began is not
  // missed.
  bool finished = false;
  std::vector<std::string> names;
};

std::vector<std::string> EnumerateNames(DWORD flags, DWORD level) {
  std::vector<std::string> names;
  DWORD needed = 0, returned = 0;
  // The first call passes no buffer and only asks for the size needed; a size of 0 means there is
  // nothing to list.
  EnumPrinters(flags, nullptr, level, nullptr, 0, &needed, &returned);
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrinters(flags, nullptr, level, buffer.data(), needed, &needed, &returned)) return names;
  for (DWORD i = 0; i < returned; i++) {
    // Only levels 4 and 5 may be passed, since the buffer is read as one of these two layouts. The
    // names point into the buffer and are copied before it goes.
    const char* name = level == 4 ? reinterpret_cast<PRINTER_INFO_4*>(buffer.data())[i].pPrinterName
                                  : reinterpret_cast<PRINTER_INFO_5*>(buffer.data())[i].pPrinterName;
    if (name) names.emplace_back(name);
  }
  return names;
}

// Puts the default printer first, which printers() relies on when it picks the active one. It runs
// on the worker thread, so it works only with its argument and local data.
std::vector<std::string> AskForPrinters(bool network) {
  std::vector<std::string> list;
  std::vector<std::string> def = EnumerateNames(PRINTER_ENUM_DEFAULT, 5);
  std::string first = def.empty() ? std::string() : def[0];
  if (first.empty()) {
    char device[256];
    // The profile entry has the form name,driver,port; only the part before the first comma is
    // kept, without leading blanks.
    GetProfileString("windows", "device", "", device, sizeof device);
    std::string text = device;
    text = text.substr(0, text.find(','));
    size_t start = text.find_first_not_of(' ');
    first = start == std::string::npos ? std::string() : text.substr(start);
  }
  if (!first.empty()) list.push_back(first);
  std::vector<std::string> rest =
      network ? EnumerateNames(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 4)
              : EnumerateNames(PRINTER_ENUM_LOCAL, 5);
  for (std::string& name : rest) {
    // The default printer is already at the front, so its second appearance in the full list is
    // dropped.
    if (list.empty() || name != list[0]) list.push_back(std::move(name));
  }
  return list;
}

// The xBase box {left, top, right, bottom} of parameter n, in millimetres.
bool NumbersParam(int n, int count, double* out) {
  Item* p = ParamItem(n);
  if (!p || !isArray(*p) || arrayLength(*p) < uint32_t(count)) return false;
  for (int i = 0; i < count; i++) {
    Item* e = arrayElement(*p, uint32_t(i + 1));
    // One element that is not a number fails the whole call, with out perhaps partly filled, so
    // callers must not use it after false.
    if (!e || !isNumeric(*e)) return false;
    out[i] = numberOf(*e);
  }
  return true;
}

void ReturnNames(const std::vector<std::string>& names) {
  Item array = newArray(uint32_t(names.size()));
  // The array is filled and returned through its holder, which is released only after ReturnItem
  // has taken it.
  Item* held = NewHolder(&array);
  for (size_t i = 0; i < names.size(); i++) {
    arraySetText(*held, uint32_t(i + 1), names[i].data(), uint32_t(names[i].size()));
  }
  ReturnItem(*held);
  ReleaseHolder(held);
}

std::string RTrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

uint16_t IgnoredSetter() {
  ReturnItem(*ParamItem(1));
  return 0;
}

// Handed to the PDF export to run between pages. Events can run here, so its user must not count
// on the printer or its page list staying as they were.
void PendingMessages() {
  if (TApplication* app = guiState().application) app->ProcessMessages();
}

}  // namespace

// ---- pages and paper ------------------------------------------------------------------------

PrinterPage::~PrinterPage() {
  // The page owns its metafile, so the handle lives until the last shared_ptr to the page is gone.
  if (metafile) DeleteEnhMetaFile(metafile);
}
// widthMm and heightMm describe the upright sheet; landscape swaps them here and leaves the stored
// values alone.
int PrinterPage::widthUnits() const { return Units(landscape ? heightMm : widthMm); }
int PrinterPage::heightUnits() const { return Units(landscape ? widthMm : heightMm); }

bool PrinterPaper(int number, int* code, double* widthMm, double* heightMm) {
  // A refused number leaves the outputs untouched, which pageSizeSetter uses: paper 0 keeps the
  // custom size.
  if (number < 1 || number > 31) return false;
  const PaperRow& row = kPapers[number - 1];
  if (code) *code = row.code;
  if (widthMm) *widthMm = row.width;
  if (heightMm) *heightMm = row.height;
  return true;
}

// ---- life ------------------------------------------------------------------------------------

struct TPrinter::PrinterList {
  ListResult result;
};

TPrinter::TPrinter() { className = "TPrinter"; }

TObject* TPrinter::Singleton() { return gPrinter; }

void TPrinter::Create(TOwnedObject* owner) {
  if (created_) return;  // the one printer: TPRINTER():Create() again changes nothing
  created_ = true;
  TOwnedObject::Create(owner);
  gPrinter = this;
  pdf::InstallPrinterPdfWriter();
  brush_ = NewGraphic<TBrush>();
  pen_ = NewGraphic<TPen>();
  // Six units at 2048 to the inch draw a line about 0.07 mm wide.
  if (pen_) pen_->setWidth(6);
  font_ = NewGraphic<TFont>();
  // Font sizes must follow the page's resolution of 2048 to the inch, not the screen's, or text
  // would come out at the wrong size.
  if (font_) font_->usePixelsPerInch(2048);
  auto hook = [](void* printer, TGraphic*) { static_cast<TPrinter*>(printer)->applyPageColours(); };
  for (TGraphic* g : {static_cast<TGraphic*>(brush_), static_cast<TGraphic*>(pen_),
                      static_cast<TGraphic*>(font_)}) {
    // A change to brush, pen or font in the middle of a page reaches the recording through this
    // hook; otherwise it would wait for the next page.
    if (g) g->setChangeHook(hook, this);
  }
  listPrinters();
}

void TPrinter::Destroy() {
  // Walks a copy, so a client that removes itself in PrinterGone does not upset the loop.
  for (PrinterClient* c : std::vector<PrinterClient*>(clients_)) c->PrinterGone();
  clients_.clear();
  // Must come before the font, brush and pen are freed, because they are selected into the page's
  // device context until closePage puts the saved objects back.
  if (pageDc_) closePage(false);
  if (enhDc_) DeleteEnhMetaFile(CloseEnhMetaFile(enhDc_));
  enhDc_ = nullptr;
  if (replacement_) DeleteEnhMetaFile(replacement_);
  replacement_ = nullptr;
  discardPages();
  closeActive();
  onPreview.clear();
  for (TObject* g : {static_cast<TObject*>(brush_), static_cast<TObject*>(pen_),
                     static_cast<TObject*>(font_)}) {
    if (g) g->Free();
  }
  brush_ = nullptr;
  pen_ = nullptr;
  font_ = nullptr;
  if (gPrinter == this) gPrinter = nullptr;
  TOwnedObject::Destroy();
}

void TPrinter::addClient(PrinterClient* client) {
  // A client is listed once however often it is added. The pointer is not owned, so a client must
  // remove itself before it dies.
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TPrinter::removeClient(PrinterClient* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

// ---- the printer list -------------------------------------------------------------------------

void TPrinter::listPrinters() {
  // The thread shares this result and takes everything else by value, never this, so it may
  // outlive the printer. A second call starts a new result, and a late answer to the old one goes
  // unread.
  auto list = std::make_shared<PrinterList>();
  list_ = list;
  listed_ = false;
  bool network = network_;
  SpoolerServer server = CurrentSpoolerServer();
  std::thread([list, network, server] {
    UseSpoolerServer(server);
    std::vector<std::string> names = AskForPrinters(network);
    std::lock_guard<std::mutex> hold(list->result.lock);
    list->result.names = std::move(names);
    list->result.finished = true;
    list->result.done.notify_all();
  }).detach();
}

const std::vector<std::string>& TPrinter::printers() {
  // Only the first call after listPrinters waits; later ones return the stored list.
  if (!listed_ && list_) {
    // The spooler gives up on its own after its timeout; two questions at most.
    std::unique_lock<std::mutex> hold(list_->result.lock);
    // With a spooler timeout of 1000 ms this waits at most 2500 ms. If no answer comes, the list
    // stays as it was and is still marked as listed, so later calls do not wait again.
    if (list_->result.done.wait_for(hold, std::chrono::milliseconds(2 * SpoolerTimeout() + 500),
                                    [&] { return list_->result.finished; })) {
      printers_ = list_->result.names;
    }
    listed_ = true;
    // Entry 0 is the default printer when one is known. A name already in active_ is left alone.
    if (active_.empty() && !printers_.empty()) active_ = printers_[0];
  }
  return printers_;
}

uint16_t TPrinter::printersMethod() {
  ReturnNames(printers());
  return 0;
}

uint16_t TPrinter::defaultGetter() {
  const std::vector<std::string>& list = printers();
  detail::returnText(list.empty() ? std::string() : list[0]);
  return 0;
}

uint16_t TPrinter::activeGetter() {
  // Called for its effect: it waits for the list and fills active_ if it is still empty.
  printers();
  detail::returnText(active_);
  return 0;
}

uint16_t TPrinter::activeSetter() {
  Item value = *ParamItem(1);
  // The assigned value is returned first, so the assignment gives it back even when the change is
  // refused below.
  ReturnItem(value);
  // The printer cannot change while a document is being recorded. Unknown names and the name
  // already active are refused just below.
  if (inDoc_ || !isString(value)) return 0;
  std::string name(ParamText(1), ParamTextLength(1));
  const std::vector<std::string>& list = printers();
  if (name == active_ || std::find(list.begin(), list.end(), name) == list.end()) return 0;
  active_ = name;
  openActive();
  return 0;
}

uint16_t TPrinter::networkSetter() {
  Item value = *ParamItem(1);
  ReturnItem(value);
  // Assigning the value already held returns here and spares another round of questions to the
  // spooler.
  if (!isLogical(value) || (value.v.i != 0) == network_) return 0;
  network_ = value.v.i != 0;
  std::string active = active_;
  listPrinters();
  const std::vector<std::string>& list = printers();
  if (std::find(list.begin(), list.end(), active) != list.end()) active_ = active;
  return 0;
}

// ---- the active printer and its settings -------------------------------------------------------

void TPrinter::closeActive() {
  // Both fields are cleared after release, so this can run twice and can tidy up after a
  // half-finished openActive.
  if (printer_) ClosePrinter(printer_);
  printer_ = nullptr;
  if (settings_) GlobalFree(settings_);
  settings_ = nullptr;
}

void TPrinter::writeSettings(DEVMODE* dm) const {
  // dmFields tells the driver which members count. A paper code and an explicit size exclude each
  // other, so each branch sets one kind of flag and clears the other.
  dm->dmFields |= DM_ORIENTATION;
  dm->dmOrientation = orientation_ ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  int code = 0;
  if (PrinterPaper(paper_, &code, nullptr, nullptr)) {
    dm->dmFields = (dm->dmFields | DM_PAPERSIZE) & ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH);
    dm->dmPaperSize = int16_t(code);
  } else {
    // Custom paper: its exact size in tenths of a millimetre.
    dm->dmFields = (dm->dmFields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~DWORD(DM_PAPERSIZE);
    dm->dmPaperSize = 0;
    // A side of 100 mm becomes 1000. The limit of 3000 mm in setCustomSide gives at most 30000,
    // which fits in 16 bits.
    dm->dmPaperWidth = int16_t(std::lround(widthMm_ * 10));
    dm->dmPaperLength = int16_t(std::lround(heightMm_ * 10));
  }
}

bool TPrinter::openActive() {
  closeActive();
  if (active_.empty()) return false;
  if (!OpenPrinter(active_.c_str(), &printer_, nullptr)) {
    printer_ = nullptr;
    return false;
  }
  // Asks for the size first, because a driver may keep private data after the public DEVMODE. An
  // error comes back negative and fails the test below.
  LONG size = DocumentProperties(nullptr, printer_, active_.c_str(), nullptr, nullptr, 0);
  if (size < LONG(sizeof(DEVMODE))) {
    closeActive();
    return false;
  }
  settings_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size_t(size));
  auto* dm = static_cast<DEVMODE*>(settings_ ? GlobalLock(settings_) : nullptr);
  if (!dm || DocumentProperties(nullptr, printer_, active_.c_str(), dm, nullptr, DM_OUT_BUFFER) < 0) {
    // The block is unlocked before closeActive frees it; dm is null if it was never locked.
    if (dm) GlobalUnlock(settings_);
    closeActive();
    return false;
  }
  // Settings made before the printer was opened apply to it.
  writeSettings(dm);
  GlobalUnlock(settings_);
  return true;
}

bool TPrinter::settingsCopy(DEVMODE* out) {
  // Makes sure active_ has a name before openActive needs one. The copy below takes only the
  // public DEVMODE, not the driver's private data behind it.
  printers();
  if (!settings_ && !openActive()) return false;
  auto* dm = static_cast<DEVMODE*>(GlobalLock(settings_));
  if (!dm) return false;
  *out = *dm;
  GlobalUnlock(settings_);
  return true;
}

// ---- page settings ------------------------------------------------------------------------------

int TPrinter::pageWidthUnits() const { return Units(widthMmAsDrawn()); }
int TPrinter::pageHeightUnits() const { return Units(heightMmAsDrawn()); }
// Reports the upright sheet in whole millimetres, in landscape too: 215.9 gives 215.
int32_t TPrinter::pageWidthValue() const { return int32_t(widthMm_); }
int32_t TPrinter::pageHeightValue() const { return int32_t(heightMm_); }

// On the page being recorded, by its own sheet; otherwise by the current settings.
int TPrinter::xUnits(double mm) const {
  if (pageDc_ && current_) {
    // On an upright page of 210 mm, 105 mm gives 105 * 16932 / 210 = 8466. The size comes from
    // current_, so changing the paper in the middle of a page does not shift what is drawn on it.
    return int(mm * current_->widthUnits() / (current_->landscape ? current_->heightMm : current_->widthMm));
  }
  return int(mm * pageWidthUnits() / widthMmAsDrawn());
}
int TPrinter::yUnits(double mm) const {
  if (pageDc_ && current_) {
    return int(mm * current_->heightUnits() / (current_->landscape ? current_->widthMm : current_->heightMm));
  }
  return int(mm * pageHeightUnits() / heightMmAsDrawn());
}

uint16_t TPrinter::pageSizeSetter() {
  Item value = *ParamItem(1);
  ReturnItem(value);
  if (!isNumeric(value)) return 0;
  double n = numberOf(value);
  // Only the table's numbers, or 0 for the custom size set so far.
  if (n != std::floor(n) || n < 0 || n > 31) return 0;
  paper_ = int(n);
  // For paper 0 this returns false and leaves the width and height as they were set.
  PrinterPaper(paper_, nullptr, &widthMm_, &heightMm_);
  // Settings already loaded are updated in place; otherwise openActive writes them when it loads
  // the driver's.
  if (settings_) {
    auto* dm = static_cast<DEVMODE*>(GlobalLock(settings_));
    writeSettings(dm);
    GlobalUnlock(settings_);
  }
  return 0;
}

// A custom side in whole millimetres makes the paper custom; sizes the sheet cannot have are
// refused and change nothing.
void TPrinter::setCustomSide(double* side) {
  Item value = *ParamItem(1);
  ReturnItem(value);
  // The value is cut to whole millimetres before the test, so 0.5 is refused and 99.9 becomes 99.
  if (!isNumeric(value) || int(numberOf(value)) <= 0 || numberOf(value) > 3000) return;
  // Paper 0 marks a custom size. The other side keeps its value: starting from 210 by 297, a width
  // of 100 gives 100 by 297.
  paper_ = 0;
  *side = int(numberOf(value));
}

uint16_t TPrinter::pageWidthSetter() {
  setCustomSide(&widthMm_);
  return 0;
}

uint16_t TPrinter::pageHeightSetter() {
  setCustomSide(&heightMm_);
  return 0;
}

uint16_t TPrinter::orientationSetter() {
  Item value = *ParamItem(1);
  ReturnItem(value);
  if (!isNumeric(value)) return 0;
  double n = numberOf(value);
  // 0 is upright and 1 is landscape. The open page keeps the orientation newPage gave it; the
  // change shows from the next page on.
  if (n != 0 && n != 1) return 0;
  orientation_ = int(n);
  if (settings_) {
    auto* dm = static_cast<DEVMODE*>(GlobalLock(settings_));
    writeSettings(dm);
    GlobalUnlock(settings_);
  }
  return 0;
}

uint16_t TPrinter::transparentSetter() {
  Item value = *ParamItem(1);
  ReturnItem(value);
  if (!isLogical(value)) return 0;
  transparent_ = value.v.i != 0;
  // The open page follows at once; later pages take the mode from transparent_ in newPage.
  if (pageDc_) SetBkMode(pageDc_, transparent_ ? TRANSPARENT : OPAQUE);
  return 0;
}

uint16_t TPrinter::handleGetter() {
  ReturnInt32(int32_t(HandleValue(pageDc_)));
  return 0;
}

TObject* TPrinter::brushObject() const { return brush_; }
TObject* TPrinter::fontObject() const { return font_; }
TObject* TPrinter::penObject() const { return pen_; }

// ---- documents --------------------------------------------------------------------------------

void TPrinter::applyPageColours() {
  // Without an open page there is nothing to update, since newPage selects the current objects
  // itself.
  if (!pageDc_) return;
  if (font_) {
    SetTextColor(pageDc_, ResolveColor(font_->color()));
    SelectObject(pageDc_, font_->handle());
  }
  if (brush_) {
    SetBkColor(pageDc_, ResolveColor(brush_->color()));
    SelectObject(pageDc_, brush_->handle());
  }
  if (pen_) SelectObject(pageDc_, pen_->handle());
}

// Ends the recording and either adds the page to pages_ or throws it away. On return pageDc_,
// current_ and replacement_ are all empty, ready for the next page.
void TPrinter::closePage(bool keep) {
  if (!pageDc_) return;
  // The state saved by newPage goes back first, so that the printer's own font, brush and pen are
  // no longer selected when the context closes.
  SetTextColor(pageDc_, savedText_);
  SetBkColor(pageDc_, savedBk_);
  SetBkMode(pageDc_, savedBkMode_);
  for (HGDIOBJ o : {savedFont_, savedBrush_, savedPen_}) {
    if (o) SelectObject(pageDc_, o);
  }
  HENHMETAFILE metafile = CloseEnhMetaFile(pageDc_);
  pageDc_ = nullptr;
  if (replacement_) {
    // PlayEnhHandle gave the page its content: what was recorded is dropped.
    DeleteEnhMetaFile(metafile);
    metafile = replacement_;
    replacement_ = nullptr;
  }
  std::shared_ptr<PrinterPage> page = std::move(current_);
  if (!keep || !page) {
    DeleteEnhMetaFile(metafile);
    return;
  }
  // From here the page owns the metafile and deletes it with itself.
  page->metafile = metafile;
  pages_.push_back(std::move(page));
}

void TPrinter::discardPages() {
  // Drops only this list's hold: a running print or PDF export has its own copy of the list, which
  // keeps its pages alive.
  pages_.clear();
  pageNumber_ = 0;
}

void TPrinter::beginDoc() {
  if (inDoc_) return;
  if (pageDc_) closePage(false);
  // Pages of the last document stay after endDoc until this point, so they can be printed,
  // previewed or exported more than once.
  discardPages();
  inDoc_ = true;
}

void TPrinter::newPage() {
  if (!inDoc_) return;
  // Starting a page finishes the one before it and keeps it.
  if (pageDc_) closePage(true);
  int w = pageWidthUnits(), h = pageHeightUnits();
  // The page's frame, as the metafile of a rectangle over the whole page gives it.
  HDC probe = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  Rectangle(probe, 0, 0, w, h);
  HENHMETAFILE probed = CloseEnhMetaFile(probe);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(probed, sizeof header, &header);
  DeleteEnhMetaFile(probed);
  // CreateEnhMetaFile takes its frame in hundredths of a millimetre, the same measure the header
  // reports, so the probe's values pass straight through.
  RECT frame{header.frame.left, header.frame.top, header.frame.right, header.frame.bottom};
  pageDc_ = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  // On failure the earlier page has been kept, but no new page is open and the page number does
  // not rise.
  if (!pageDc_) return;
  auto page = std::make_shared<PrinterPage>();
  // The geometry is copied into the page, so later changes to the settings affect only the pages
  // after it.
  page->paper = paper_;
  page->widthMm = widthMm_;
  page->heightMm = heightMm_;
  page->landscape = orientation_ == 1;
  current_ = std::move(page);
  // The setters return the context's former values, which closePage puts back before closing.
  savedText_ = SetTextColor(pageDc_, font_ ? ResolveColor(font_->color()) : 0);
  savedBk_ = SetBkColor(pageDc_, brush_ ? ResolveColor(brush_->color()) : 0xFFFFFF);
  savedBkMode_ = SetBkMode(pageDc_, transparent_ ? TRANSPARENT : OPAQUE);
  savedFont_ = font_ ? SelectObject(pageDc_, font_->handle()) : nullptr;
  savedBrush_ = brush_ ? SelectObject(pageDc_, brush_->handle()) : nullptr;
  savedPen_ = pen_ ? SelectObject(pageDc_, pen_->handle()) : nullptr;
  pageNumber_++;
}

void TPrinter::endDoc() {
  if (!inDoc_) return;
  // The last page has no newPage after it, so it is closed and kept here.
  if (pageDc_) closePage(true);
  inDoc_ = false;
}

void TPrinter::abortDoc() {
  // Works outside a document as well, where it drops the finished pages of the last one.
  if (pageDc_) closePage(false);
  discardPages();
  inDoc_ = false;
}

uint16_t TPrinter::beginDocMethod() {
  beginDoc();
  return 0;
}
uint16_t TPrinter::newPageMethod() {
  newPage();
  return 0;
}
uint16_t TPrinter::endDocMethod() {
  endDoc();
  return 0;
}
uint16_t TPrinter::abortMethod() {
  abortDoc();
  return 0;
}

// ---- drawing ------------------------------------------------------------------------------------

bool TPrinter::boxParam(int n, RECT* box) const {
  double mm[4];
  // On false the box is left untouched, so callers return without using it.
  if (!NumbersParam(n, 4, mm)) return false;
  *box = {xUnits(mm[0]), yUnits(mm[1]), xUnits(mm[2]), yUnits(mm[3])};
  return true;
}

uint16_t TPrinter::drawTextMethod() {
  RECT box;
  if (!pageDc_ || !isString(*ParamItem(1)) || ParamTextLength(1) == 0 || !boxParam(2, &box)) return 0;
  std::string text(ParamText(1), ParamTextLength(1));
  int align = ParamCount() >= 3 ? ParamInt32(3) : 0;
  // Text is clipped to the box; unless transparent, the whole box is first filled with the
  // background colour, which comes from the brush.
  UINT options = ETO_CLIPPED | (transparent_ ? 0u : UINT(ETO_OPAQUE));
  int x = box.left;
  UINT textAlign = TA_LEFT | TA_TOP;
  bool justify = false;
  switch (align) {
    case 0: break;
    case 2: x = box.right; textAlign = TA_RIGHT | TA_TOP; break;
    // The anchor is the middle of the box: edges at 100 and 300 put it at 200.
    case 6: x = (box.left + box.right) / 2; textAlign = TA_CENTER | TA_TOP; break;
    case 16384: {
      // Trailing blanks would count as gaps and take a share of the spare width, leaving the right
      // edge ragged.
      text = RTrim(text);
      if (text.empty()) return 0;
      SIZE size{};
      GetTextExtentPoint32(pageDc_, text.data(), int(text.size()), &size);
      int blanks = int(std::count(text.begin(), text.end(), ' '));
      // The width left over is shared among the blanks: a box of 1000 with text of 940 and 3
      // blanks gives each 20 more. Text that is too wide or has no blank stays at the left.
      int spare = (box.right - box.left) - size.cx;
      if (spare > 0 && blanks > 0) {
        SetTextJustification(pageDc_, spare, blanks);
        justify = true;
      }
      break;
    }
    // Any other alignment code draws nothing.
    default: return 0;
  }
  UINT previous = SetTextAlign(pageDc_, textAlign);
  ExtTextOut(pageDc_, x, box.top, options, &box, text.data(), UINT(text.size()), nullptr);
  SetTextAlign(pageDc_, previous);
  // The extra width stays in the context until reset and would stretch later text and the
  // measuring in splitTextMethod.
  if (justify) SetTextJustification(pageDc_, 0, 0);
  return 0;
}

uint16_t TPrinter::drawLineMethod() {
  RECT line;
  if (!pageDc_ || !boxParam(1, &line)) return 0;
  MoveToEx(pageDc_, line.left, line.top, nullptr);
  LineTo(pageDc_, line.right, line.bottom);
  return 0;
}

uint16_t TPrinter::drawBoxMethod() {
  RECT box;
  if (!pageDc_ || !boxParam(1, &box)) return 0;
  // Rectangle also fills the inside with the selected brush, so it can cover what was drawn there
  // before.
  Rectangle(pageDc_, box.left, box.top, box.right, box.bottom);
  return 0;
}

uint16_t TPrinter::drawShadowMethod() {
  double mm[4];
  if (!pageDc_ || !NumbersParam(1, 4, mm)) return 0;
  double l = mm[0], t = mm[1], r = mm[2], b = mm[3];
  // The shadow is two bands 1 mm thick, set off by 1 mm. A box of 10, 10, 50, 30 gets one from 11
  // to 51 across at 30 to 31 down, and one from 50 to 51 across at 11 to 31 down.
  RECT bottom{xUnits(l + 1), yUnits(b), xUnits(r + 1), yUnits(b + 1)};
  RECT right{xUnits(r), yUnits(t + 1), xUnits(r + 1), yUnits(b + 1)};
  HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
  FillRect(pageDc_, &bottom, black);
  FillRect(pageDc_, &right, black);
  if (brush_) SelectObject(pageDc_, brush_->handle());
  return 0;
}

uint16_t TPrinter::drawBitmapMethod() {
  double mm[4];
  if (!pageDc_ || !isNumeric(*ParamItem(1)) || !NumbersParam(2, 4, mm)) return 0;
  auto bitmap = HandleFrom<HBITMAP>(uintptr_t(numberOf(*ParamItem(1))));
  BITMAP info{};
  // GetObject returns 0 for a handle that is not a bitmap, and the size test keeps the divisions
  // below from dividing by zero.
  if (!bitmap || GetObject(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
    return 0;
  // The last two numbers are width and height here, not the right and bottom edges the box methods
  // take.
  double w = mm[2], h = mm[3];
  if (w == 0) {
    // A side given as 0 follows the picture's shape: a bitmap of 400 by 200 with a height of 30 mm
    // becomes 60 mm wide.
    w = h * info.bmWidth / info.bmHeight;
  } else if (h == 0) {
    h = w * info.bmHeight / info.bmWidth;
  }
  int x = xUnits(mm[0]), y = yUnits(mm[1]);
  HDC memory = CreateCompatibleDC(nullptr);
  // A bitmap can be selected into only one device context at a time; if the selection fails,
  // nothing is drawn.
  HGDIOBJ old = SelectObject(memory, bitmap);
  if (old) {
    // The size is the difference of two converted edges, not a converted width, so pictures that
    // touch in millimetres also touch in units.
    StretchBlt(pageDc_, x, y, xUnits(mm[0] + w) - x, yUnits(mm[1] + h) - y, memory, 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
    SelectObject(memory, old);
  }
  DeleteDC(memory);
  return 0;
}

uint16_t TPrinter::drawIconMethod() {
  RECT box;
  if (!pageDc_ || !isNumeric(*ParamItem(1)) || !boxParam(2, &box)) return 0;
  auto icon = HandleFrom<HICON>(uintptr_t(numberOf(*ParamItem(1))));
  if (!icon) return 0;
  DrawIconEx(pageDc_, box.left, box.top, icon, box.right - box.left, box.bottom - box.top, 0,
             nullptr, DI_NORMAL);
  return 0;
}

uint16_t TPrinter::splitTextMethod() {
  std::vector<std::string> lines;
  // Widths depend on the open page's context and the font selected in it, so without a page the
  // answer is an empty array.
  if (!pageDc_ || !isString(*ParamItem(1)) || !isNumeric(*ParamItem(2))) {
    ReturnNames(lines);
    return 0;
  }
  std::string text(ParamText(1), ParamTextLength(1));
  int width = xUnits(numberOf(*ParamItem(2)));
  auto fits = [&](const std::string& s) {
    // Trailing blanks do not count, so the blank after a word never pushes that word onto the next
    // line.
    std::string t = RTrim(s);
    SIZE size{};
    GetTextExtentPoint32(pageDc_, t.data(), int(t.size()), &size);
    return size.cx <= width;
  };
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    // A word and the blanks after it.
    size_t end = text.find(' ', at);
    // Takes the word with its blanks: "ab  cd" splits into "ab  " and "cd". Only blanks separate
    // words.
    end = end == std::string::npos ? text.size() : text.find_first_not_of(' ', end);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end;
    if (fits(line + word)) {
      line += word;
      continue;
    }
    // The line is still empty when the very first word is too wide, and this test keeps a blank
    // line out of the result.
    if (!RTrim(line).empty()) lines.push_back(RTrim(line));
    line = word;
    if (!fits(line)) {
      // A word wider than the line stands alone on its own.
      lines.push_back(RTrim(line));
      line.clear();
    }
  }
  if (!RTrim(line).empty()) lines.push_back(RTrim(line));
  ReturnNames(lines);
  return 0;
}

uint16_t TPrinter::millimeterToPrinterMethod() {
  Item* p = ParamItem(1);
  uint32_t n = p && isArray(*p) ? arrayLength(*p) : 0;
  Item array = newArray(n);
  Item* held = NewHolder(&array);
  for (uint32_t i = 1; i <= n; i++) {
    Item* e = arrayElement(*ParamItem(1), i);
    double mm = e && isNumeric(*e) ? numberOf(*e) : 0;
    // Odd elements are horizontal and even ones vertical, so a box converts in one call. On an
    // upright 210 by 297 sheet, 10 and 20 give 806 and 1612.
    arraySet(*held, i, intItem(i % 2 ? xUnits(mm) : yUnits(mm)));
  }
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

uint16_t TPrinter::printerToMillimeterMethod() {
  Item* p = ParamItem(1);
  uint32_t n = p && isArray(*p) ? arrayLength(*p) : 0;
  Item array = newArray(n);
  Item* held = NewHolder(&array);
  for (uint32_t i = 1; i <= n; i++) {
    Item* e = arrayElement(*ParamItem(1), i);
    // An element that is not a number counts as 0, so the result always has as many elements as
    // the argument.
    double units = e && isNumeric(*e) ? numberOf(*e) : 0;
    double mm = i % 2 ? units * widthMmAsDrawn() / pageWidthUnits()
                      : units * heightMmAsDrawn() / pageHeightUnits();
    arraySet(*held, i, doubleItem(mm, 10, 2));
  }
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

uint16_t TPrinter::beginEnhHandleMethod() {
  // A recording begun earlier and never played is closed and deleted, as only one can be open.
  if (enhDc_) DeleteEnhMetaFile(CloseEnhMetaFile(enhDc_));
  enhDc_ = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  ReturnInt32(int32_t(HandleValue(enhDc_)));
  return 0;
}

uint16_t TPrinter::playEnhHandleMethod() {
  if (!enhDc_) return 0;
  HENHMETAFILE metafile = CloseEnhMetaFile(enhDc_);
  enhDc_ = nullptr;
  // There is no page to receive the recording, so it is dropped.
  if (!pageDc_) {
    DeleteEnhMetaFile(metafile);
    return 0;
  }
  if (replacement_) DeleteEnhMetaFile(replacement_);
  // The page itself is not touched yet: closePage swaps this in for everything recorded on the
  // page. When played more than once on a page, the last one wins.
  replacement_ = metafile;
  return 0;
}

// ---- PDF and preview ----------------------------------------------------------------------------

bool TPrinter::toPdf(const std::string& file1252) {
  if (file1252.empty() || inDoc_) return false;
  pdf::PdfExport job;
  job.fileUtf8 = Utf8From1252(file1252.data(), file1252.size());
  TApplication* app = guiState().application;
  job.producer = app ? app->title : std::string();
  job.creator = job.producer;
  job.title = title_;
  // The pages are held by the job: an event that starts a document or destroys the printer
  // while messages run cannot free them.
  PageList held = pages_;
  for (const auto& page : held) {
    pdf::PdfPage p;
    // The job only borrows the handle; held owns the page and must last until ExportPdf returns.
    p.metafile = page->metafile;
    p.paper = page->paper;
    p.landscape = page->landscape;
    p.widthMm = page->widthMm;
    p.heightMm = page->heightMm;
    job.pages.push_back(p);
  }
  job.betweenPages = PendingMessages;
  // From here on only local data is used, so the result stands even if events destroy the printer
  // during the export.
  return pdf::ExportPdf(job);
}

uint16_t TPrinter::toPdfMethod() {
  std::string file;
  if (isString(*ParamItem(1))) file.assign(ParamText(1), ParamTextLength(1));
  uint64_t serial = this->serial();
  bool ok = toPdf(file);
  (void)serial;
  ReturnLogical(ok);
  return 0;
}

uint16_t TPrinter::previewMethod() {
  if (inDoc_) return 0;
  uint64_t serial = this->serial();
  // A refresh can run event handlers, which may add or remove clients or destroy the printer. So
  // the loop walks a copy and checks before each call that the printer lives and the client is
  // still registered.
  for (PrinterClient* c : std::vector<PrinterClient*>(clients_)) {
    if (!IsAlive(this, serial)) return 0;
    if (std::find(clients_.begin(), clients_.end(), c) != clients_.end()) c->PrinterRefresh();
  }
  if (!IsAlive(this, serial)) return 0;
  return EventCall(onPreview, this).run();
}

namespace {

// The system's words for the last error, in the "Error" box.
void ShowLastError() {
  // Read before anything else, since another system call may overwrite it.
  DWORD code = GetLastError();
  char text[512] = "";
  FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                sizeof text, nullptr);
  TApplication* app = guiState().application;
  MessageBox(app ? app->window : nullptr, text, "Error", MB_OK | MB_ICONERROR);
}

// The settings of one page: its sheet and orientation, one copy (copies are repeated pages).
DEVMODE PageSettings(const DEVMODE& base, const PrinterPage& page) {
  DEVMODE dm = base;
  // The print loop repeats pages itself, so the driver is told one copy without collation;
  // otherwise the copies would be multiplied.
  dm.dmFields |= DM_ORIENTATION | DM_COPIES | DM_COLLATE;
  dm.dmOrientation = page.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm.dmCopies = 1;
  dm.dmCollate = DMCOLLATE_FALSE;
  int code = 0;
  if (PrinterPaper(page.paper, &code, nullptr, nullptr)) {
    dm.dmFields = (dm.dmFields | DM_PAPERSIZE) & ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH);
    dm.dmPaperSize = int16_t(code);
  } else {
    dm.dmFields = (dm.dmFields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~DWORD(DM_PAPERSIZE);
    dm.dmPaperSize = 0;
    dm.dmPaperWidth = int16_t(std::lround(page.widthMm * 10));
    dm.dmPaperLength = int16_t(std::lround(page.heightMm * 10));
  }
  return dm;
}

// The page played over the device's whole sheet.
bool PlayPage(HDC dc, const PrinterPage& page) {
  int w = page.widthUnits(), h = page.heightUnits();
  int old = SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, w, h, nullptr);
  // A printer's origin is the corner of its printable area. Moving it back by the physical offset
  // puts the page's zero at the corner of the sheet.
  SetViewportOrgEx(dc, -GetDeviceCaps(dc, PHYSICALOFFSETX), -GetDeviceCaps(dc, PHYSICALOFFSETY),
                   nullptr);
  SetViewportExtEx(dc, GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT), nullptr);
  RECT all{0, 0, w, h};
  BOOL ok = PlayEnhMetaFile(dc, page.metafile, &all);
  SetMapMode(dc, old);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  return ok != FALSE;
}

}  // namespace

void TPrinter::print() {
  if (inDoc_) return;
  printers();
  // Settings are loaded on first need; without them there is no printer to print to.
  if (!settings_ && !openActive()) return;
  PageList held = pages_;  // kept whatever events do while the job runs
  int count = int(held.size());
  if (count == 0) return;  // no job without pages
  DEVMODE base{};
  if (auto* dm = static_cast<DEVMODE*>(GlobalLock(settings_))) {
    base = *dm;
    GlobalUnlock(settings_);
  }
  std::string device = active_;
  int from = 1, to = count, copies = 1;
  bool collate = false;
  if (showDialog_) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    TApplication* app = guiState().application;
    pd.hwndOwner = app ? app->window : nullptr;
    pd.hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
    if (auto* dm = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode))) {
      *dm = base;
      GlobalUnlock(pd.hDevMode);
    }
    pd.Flags = PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    pd.nFromPage = 1;
    pd.nToPage = WORD(std::min(count, 0xFFFF));
    pd.nMinPage = 1;
    pd.nMaxPage = pd.nToPage;
    pd.nCopies = 1;
    uint64_t serial = this->serial();
    BOOL confirmed = PrintDlg(&pd);
    // A printer destroyed while the dialog ran counts as a cancelled dialog, so its members are
    // not read again but both handles are still freed.
    if (!IsAlive(this, serial)) confirmed = FALSE;
    if (confirmed) {
      if (auto* dm = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode))) {
        base = *dm;
        device = base.dmDeviceName;  // the printer chosen, for this job only
        // The count may stand in either field with 1 in the other, so the two are multiplied; 0 is
        // raised to 1.
        copies = std::max(1, int(pd.nCopies) * std::max<int>(1, base.dmCopies));
        collate = (pd.Flags & PD_COLLATE) || base.dmCollate == DMCOLLATE_TRUE;
        GlobalUnlock(pd.hDevMode);
      }
      if (pd.Flags & PD_PAGENUMS) {
        from = pd.nFromPage;
        to = pd.nToPage;
      }
    }
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    if (!confirmed) return;
  }
  // The range is clamped to the pages there are.
  from = std::clamp(from, 1, count);
  to = std::clamp(to, 1, count);
  // A reversed range prints nothing.
  if (from > to) return;
  std::vector<int> order;
  // For pages 1 to 2 in two copies, the collated order is 1, 2, 1, 2 and the other 1, 1, 2, 2.
  if (collate) {
    for (int c = 0; c < copies; c++)
      for (int p = from; p <= to; p++) order.push_back(p);
  } else {
    for (int p = from; p <= to; p++)
      for (int c = 0; c < copies; c++) order.push_back(p);
  }
  // The order has at least one entry here, as from does not exceed to and copies is at least 1.
  DEVMODE first = PageSettings(base, *held[size_t(order[0] - 1)]);
  HDC dc = CreateDC(nullptr, device.c_str(), nullptr, &first);
  if (!dc) {
    ShowLastError();
    return;
  }
  std::string title = title_;
  DOCINFO info{sizeof(DOCINFO), title.c_str(), nullptr, nullptr, 0};
  bool ok = StartDoc(dc, &info) > 0;
  for (size_t i = 0; ok && i < order.size(); i++) {
    const PrinterPage& page = *held[size_t(order[i] - 1)];
    DEVMODE dm = PageSettings(base, page);
    // The sheet can be changed only between pages, so ResetDC comes before StartPage; this lets
    // one job mix sizes and orientations.
    ok = ResetDC(dc, &dm) != nullptr && StartPage(dc) > 0;
    if (ok) ok = PlayPage(dc, page) && EndPage(dc) > 0;
  }
  if (ok) {
    ok = EndDoc(dc) > 0;
  } else {
    // AbortDoc may change the last error, so the code of the real failure is saved and put back
    // for the message.
    DWORD code = GetLastError();
    AbortDoc(dc);
    SetLastError(code);
  }
  if (!ok) ShowLastError();
  DeleteDC(dc);
}

uint16_t TPrinter::printMethod() {
  print();
  return 0;
}

// ---- registration --------------------------------------------------------------------------------

void TPrinter::RegisterMethods(uint16_t cls) {
  TOwnedObject::RegisterMethods(cls);
  Method<&TPrinter::beginDocMethod>(cls, "BeginDoc");
  Method<&TPrinter::newPageMethod>(cls, "NewPage");
  Method<&TPrinter::endDocMethod>(cls, "EndDoc");
  Method<&TPrinter::abortMethod>(cls, "Abort");
  Method<&TPrinter::drawTextMethod>(cls, "DrawText");
  Method<&TPrinter::drawLineMethod>(cls, "DrawLine");
  Method<&TPrinter::drawBoxMethod>(cls, "DrawBox");
  Method<&TPrinter::drawShadowMethod>(cls, "DrawShadow");
  Method<&TPrinter::drawBitmapMethod>(cls, "DrawBitmap");
  Method<&TPrinter::drawIconMethod>(cls, "DrawIcon");
  Method<&TPrinter::splitTextMethod>(cls, "SplitText");
  Method<&TPrinter::millimeterToPrinterMethod>(cls, "Millimeter2Printer");
  Method<&TPrinter::printerToMillimeterMethod>(cls, "Printer2Millimeter");
  Method<&TPrinter::toPdfMethod>(cls, "ToPDF");
  Method<&TPrinter::printMethod>(cls, "Print");
  Method<&TPrinter::previewMethod>(cls, "Preview");
  Method<&TPrinter::beginEnhHandleMethod>(cls, "BeginEnhHandle");
  Method<&TPrinter::playEnhHandleMethod>(cls, "PlayEnhHandle");
  NumberProperty<&TPrinter::pageNumberValue>(cls, "PageNumber");
  // Setters that check their value are registered as plain methods, which read parameter 1 and
  // return it themselves.
  AddNativeProperty(cls, "PageSize", &detail::numberGetter<&TPrinter::pageSizeValue>,
                    &detail::methodCall<&TPrinter::pageSizeSetter>);
  AddNativeProperty(cls, "PageWidth", &detail::numberGetter<&TPrinter::pageWidthValue>,
                    &detail::methodCall<&TPrinter::pageWidthSetter>);
  AddNativeProperty(cls, "PageHeight", &detail::numberGetter<&TPrinter::pageHeightValue>,
                    &detail::methodCall<&TPrinter::pageHeightSetter>);
  AddNativeProperty(cls, "Orientation", &detail::numberGetter<&TPrinter::orientationValue>,
                    &detail::methodCall<&TPrinter::orientationSetter>);
  TextProperty<&TPrinter::title_, &TPrinter::title_>(cls, "Title");
  AddNativeProperty(cls, "Transparent", &detail::logicalGetter<&TPrinter::transparent_>,
                    &detail::methodCall<&TPrinter::transparentSetter>);
  LogicalProperty<&TPrinter::showDialog_, &TPrinter::showDialog_>(cls, "ShowDialog");
  AddNativeProperty(cls, "Network", &detail::logicalGetter<&TPrinter::network_>,
                    &detail::methodCall<&TPrinter::networkSetter>);
  AddNativeProperty(cls, "Active", &detail::methodCall<&TPrinter::activeGetter>,
                    &detail::methodCall<&TPrinter::activeSetter>);
  // A null setter registers the property for reading only.
  AddNativeProperty(cls, "Default", &detail::methodCall<&TPrinter::defaultGetter>, nullptr);
  AddNativeProperty(cls, "Printers", &detail::methodCall<&TPrinter::printersMethod>, nullptr);
  AddNativeProperty(cls, "Handle", &detail::methodCall<&TPrinter::handleGetter>, nullptr);
  // The drawing objects are the printer's own: assigning them does nothing.
  AddNativeProperty(cls, "Brush", &detail::objectGetter<&TPrinter::brushObject>, &IgnoredSetter);
  AddNativeProperty(cls, "Font", &detail::objectGetter<&TPrinter::fontObject>, &IgnoredSetter);
  AddNativeProperty(cls, "Pen", &detail::objectGetter<&TPrinter::penObject>, &IgnoredSetter);
  EventProperty<&TPrinter::onPreview>(cls, "OnPreview");
}

uint16_t TPrinterFunction() { return ClassFunction<TPrinter>(); }

TARN_MODULE(gui_printer) = {{}, TARN_NATIVE("TPRINTER", TPrinterFunction)};

}  // namespace tarn::gui
