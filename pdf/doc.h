// A PDF document: the object table, the fixed skeleton (catalog, info, page tree), pages, and
// saving to a PDF 1.4 file with a classic cross-reference table.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "pdf/object.h"

namespace tarn::pdf {

class TPdfOutput;
class TPdfFontValue;

struct TPdfXrefItem {
  size_t offset = 0;
  int generation = 0;
  char letter = 'n';
  std::unique_ptr<TPdfObject> object;
};

// Item i describes object number i; item 0 is the head of the free list.
class TPdfXref : public TPdfObjectMgr {
 public:
  TPdfXref();
  // Takes a direct, unregistered object and numbers it. An object already registered keeps its
  // first number (and its single owner); the misuse is reported.
  int AddObject(TPdfObject* object);
  template <typename T>
  T* Register(std::unique_ptr<T> object) {
    T* raw = object.release();
    AddObject(raw);
    return raw;
  }
  TPdfObject* GetObject(int32_t number) const override;
  size_t size() const { return items_.size(); }
  TPdfXrefItem& item(size_t i) { return items_[i]; }

 private:
  std::vector<TPdfXrefItem> items_;
};

// Page size in points by paper number (1-31); false, and the sizes untouched, for any other.
bool PdfPaperSizes(int paper, double* width, double* height);
// "D:YYYYMMDDHHMMSS" of a local time.
std::string PdfDate(const std::tm& local);
// An info text from code page 1252: kept as it is when plain ASCII, else UTF-16BE with a BOM.
std::string PdfInfoText(const std::string& cp1252);

class TPdfDoc {
 public:
  // now: the creation time (the current local time when null).
  explicit TPdfDoc(const std::string& producer, const std::tm* now = nullptr);
  ~TPdfDoc();

  TPdfXref& xref() { return xref_; }
  TPdfDictValue& catalog() { return *catalog_; }
  TPdfDictValue& info() { return *info_; }
  TPdfDictValue& pages() { return *pages_; }
  TPdfDictValue& trailer() { return trailer_; }
  void SetInfo(const std::string& key, const std::string& cp1252) {
    info_->AddText(key, PdfInfoText(cp1252));
  }
  void SetFileName(std::string utf8Path) { fileName_ = std::move(utf8Path); }

  template <typename T>
  T* Register(std::unique_ptr<T> object) {
    return xref_.Register(std::move(object));
  }
  TPdfDictValue* NewDict() { return Register(std::make_unique<TPdfDictValue>(&xref_)); }

  // Appends a page and makes it current. Paper numbers outside 1-31 keep the current size,
  // which SetPageSize gives for custom paper.
  void NewPage(int paper, bool landscape);
  void SetPageSize(double width, double height) {
    pageWidth_ = width;
    pageHeight_ = height;
  }
  double pageWidth() const { return pageWidth_; }
  double pageHeight() const { return pageHeight_; }
  TPdfDictValue* page() { return page_; }
  TPdfDictValue* resources() { return resources_; }
  TPdfStreamValue* content() { return content_; }
  // Appends operator text to the current page's content.
  void Emit(const std::string& s) { content_->Append(s); }
  int pageCount() const { return pageCount_; }

  // Writes the file. False when no name is set, the file cannot be created or a write fails;
  // a partly written file is removed.
  bool Save();
  // Writes the document into out (a page is added first when there is none).
  void SaveTo(TPdfOutput& out);

  // Fonts created so far, found by full name.
  std::vector<TPdfFontValue*>& fonts() { return fonts_; }
  int NextImageNumber() { return imageCounter_++; }

 private:
  TPdfXref xref_;
  TPdfDictValue trailer_;
  TPdfDictValue* catalog_ = nullptr;
  TPdfDictValue* info_ = nullptr;
  TPdfDictValue* pages_ = nullptr;
  TPdfDictValue* page_ = nullptr;
  TPdfDictValue* resources_ = nullptr;
  TPdfStreamValue* content_ = nullptr;
  std::string fileName_;
  double pageWidth_ = 595;
  double pageHeight_ = 842;
  int pageCount_ = 0;
  std::vector<TPdfFontValue*> fonts_;
  int imageCounter_ = 0;
};

}  // namespace tarn::pdf
