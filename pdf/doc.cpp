// The document skeleton, pages and the file layout:
//
//   "%PDF-1.4" CR LF
//   objects 1 .. n-1, each "i 0 obj" CR LF value CR LF "endobj" CR LF
//       1 catalog, 2 info, 3 page tree; then per page: page, resources, content stream;
//       fonts, descriptors, font files and images as they are created
//   "xref" CR LF "0 n" CR LF, then n lines of 20 bytes:
//       offset (10 digits) blank generation (5 digits) blank letter CR LF
//       line 0 is "0000000000 65535 f"
//   "trailer" CR LF << Size n, Root 1 0 R, Info 2 0 R >> CR LF "startxref" CR LF offset CR LF
//   "%%EOF" CR LF
#include "pdf/doc.h"

#include <cstdio>
#include <cstring>

#include "pdf/output.h"
#include "text/cp1252.h"

namespace tarn::pdf {

// Builds a PDF document in memory and writes it out in one pass. TPdfXref owns the indirect
// objects and numbers them by position, with entry 0 reserved as the head of the free list. The
// TPdfDoc constructor creates the catalog, info and page tree before anything else, and NewPage
// adds a page with its resources and content stream. SaveTo writes the objects in number order
// while noting their offsets, from which it then prints the cross-reference table; Save wraps this
// in a file.
TPdfXref::TPdfXref() {
  TPdfXrefItem head;
  head.generation = 65535;
  head.letter = 'f';
  items_.push_back(std::move(head));
}

// Takes ownership of a direct, unnumbered object and returns its new number, which is its index in
// items_. Null gives -1. An object that is already indirect or numbered is reported and not added
// again, so it never gets a second owner here.
int TPdfXref::AddObject(TPdfObject* object) {
  if (!object) return -1;
  if (object->use() != PdfUse::Direct || object->number() >= 0) {
    PdfNotify("void TPdfXref::AddObject( TPdfObject * pPdfObject )");
    return object->number();
  }
  int number = int(items_.size());
  TPdfXrefItem item;
  item.object.reset(object);
  items_.push_back(std::move(item));
  object->MakeIndirect(number);
  return number;
}

TPdfObject* TPdfXref::GetObject(int32_t number) const {
  // Number 0 is the free-list head, which holds no object, so it counts as invalid.
  if (number <= 0 || size_t(number) >= items_.size()) return nullptr;
  return items_[size_t(number)].object.get();
}

bool PdfPaperSizes(int paper, double* width, double* height) {
  static const short sizes[31][2] = {
      {612, 792},   {612, 1008},  {842, 1191},  {595, 842},   {420, 595},  {729, 1032},
      {516, 729},   {1224, 1584}, {1584, 2448}, {2448, 3168}, {792, 1224}, {1224, 792},
      {396, 612},   {522, 756},   {612, 936},   {609, 780},   {918, 1298}, {649, 918},
      {459, 649},   {323, 459},   {323, 649},   {709, 1001},  {499, 709},  {499, 354},
      {312, 624},   {312, 652},   {279, 540},   {261, 468},   {1071, 792}, {612, 864},
      {612, 936}};
  // Width and height stay untouched for a number outside 1 to 31; NewPage relies on that to keep
  // the current size. Paper 4 reads row 3, 595 by 842.
  if (paper < 1 || paper > 31) return false;
  *width = sizes[paper - 1][0];
  *height = sizes[paper - 1][1];
  return true;
}

std::string PdfDate(const std::tm& t) {
  char buf[40];
  snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
           t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

// Pure ASCII passes through unchanged. One byte from 0x80 up switches the whole text to big-endian
// UTF-16 behind the mark FE FF, so "A" becomes 00 41 and the euro sign, byte 0x80, becomes 20 AC.
std::string PdfInfoText(const std::string& cp1252) {
  bool ascii = true;
  for (char c : cp1252) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) return cp1252;
  std::string out = "\xFE\xFF";
  for (char ch : cp1252) {
    auto u = uint16_t(CodePointOf1252(static_cast<unsigned char>(ch)));
    out += char(u >> 8);
    out += char(u & 0xFF);
  }
  return out;
}

TPdfDoc::TPdfDoc(const std::string& producer, const std::tm* now) : trailer_(&xref_) {
  trailer_.AddInt("Size", 0);
  catalog_ = NewDict();
  catalog_->AddName("Type", "Catalog");
  trailer_.AddRef("Root", catalog_);
  info_ = NewDict();
  SetInfo("Producer", producer);
  std::tm local{};
  if (now) {
    local = *now;
  } else {
    time_t t = time(nullptr);
    localtime_r(&t, &local);
  }
  info_->AddText("CreationDate", PdfDate(local));
  trailer_.AddRef("Info", info_);
  pages_ = NewDict();
  pages_->AddName("Type", "Pages");
  pages_->Add("Kids", std::make_unique<TPdfArrayValue>());
  pages_->AddInt("Count", 0);
  catalog_->AddRef("Pages", pages_);
}

TPdfDoc::~TPdfDoc() = default;

void TPdfDoc::NewPage(int paper, bool landscape) {
  double w = pageWidth_, h = pageHeight_;
  // Landscape swaps only sizes from the paper table. An unknown number, for custom sizes, keeps
  // the current width and height as they are.
  if (PdfPaperSizes(paper, &w, &h) && landscape) std::swap(w, h);
  page_ = NewDict();
  auto* kids = static_cast<TPdfArrayValue*>(pages_->Find("Kids"));
  kids->AddRef(page_);
  pageCount_ = int(kids->size());
  pages_->AddInt("Count", pageCount_);
  page_->AddName("Type", "Page");
  page_->AddRef("Parent", pages_);
  auto box = std::make_unique<TPdfArrayValue>();
  box->AddInt(0);
  box->AddInt(0);
  // Whole sizes stay integers; custom sizes keep their fraction.
  for (double v : {w, h}) {
    if (v == double(int32_t(v))) {
      box->AddInt(int32_t(v));
    } else {
      box->AddReal(v);
    }
  }
  page_->Add("MediaBox", std::move(box));
  pageWidth_ = w;
  pageHeight_ = h;
  resources_ = NewDict();
  resources_->Add("Font", std::make_unique<TPdfDictValue>(&xref_));
  resources_->Add("XObject", std::make_unique<TPdfDictValue>(&xref_));
  auto procs = std::make_unique<TPdfArrayValue>();
  procs->AddName("PDF");
  procs->AddName("Text");
  procs->AddName("ImageC");
  resources_->Add("ProcSet", std::move(procs));
  page_->AddRef("Resources", resources_);
  content_ = Register(std::make_unique<TPdfStreamValue>(&xref_));
  auto contents = std::make_unique<TPdfArrayValue>();
  contents->AddRef(content_);
  page_->Add("Contents", std::move(contents));
}

void TPdfDoc::SaveTo(TPdfOutput& out) {
  // A document without pages gets one portrait page of 595 by 842. This must precede the reading
  // of the object count below, because the page registers objects of its own.
  if (pageCount_ == 0) NewPage(4, false);
  out.Write("%PDF-1.4\r\n");
  size_t n = xref_.size();
  for (size_t i = 1; i < n; i++) {
    // The offset has to be taken just before the object is written, as the cross-reference table
    // must point at its first byte. The loop starts at 1 because entry 0 has no object.
    xref_.item(i).offset = out.count();
    xref_.item(i).object->WriteValueToFile(out);
  }
  size_t startxref = out.count();
  out.Write("xref\r\n0 ");
  out.WriteInt(static_cast<long long>(n));
  out.Write("\r\n");
  for (size_t i = 0; i < n; i++) {
    char line[24];
    TPdfXrefItem& it = xref_.item(i);
    snprintf(line, sizeof line, "%010zu %05d %c\r\n", it.offset, it.generation, it.letter);
    // Cross-reference entries have a fixed length so that readers can jump to one by its number:
    // 10 digits, blank, 5 digits, blank, letter, CR and LF make 20 bytes. An offset of 10 prints
    // as 0000000010.
    out.Write(line, 20);
  }
  // The count is final only now; the constructor entered 0. It includes entry 0, so it is one more
  // than the highest object number.
  trailer_.AddInt("Size", int32_t(n));
  out.Write("trailer\r\n");
  trailer_.InternalWriteToFile(out);
  out.Write("\r\nstartxref\r\n");
  out.WriteInt(static_cast<long long>(startxref));
  out.Write("\r\n%%EOF\r\n");
}

bool TPdfDoc::Save() {
  if (fileName_.empty()) return false;
  TPdfOutput out;
  if (!out.Create(fileName_)) return false;
  SaveTo(out);
  // Closing can still fail after all writes were issued, so its result decides; the file is then
  // removed rather than left behind incomplete.
  if (!out.Close()) {
    remove(fileName_.c_str());
    return false;
  }
  return true;
}

}  // namespace tarn::pdf
