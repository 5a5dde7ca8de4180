// PDF values: the in-memory tree a document is built from, and how each value is written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarn::pdf {

class TPdfOutput;
class TPdfObjectMgr;

// How a value takes part in the file: written in place, as a numbered object of its own, or as
// a reference standing for one.
enum class PdfUse { Direct = 0, Indirect = 1, Reference = 2 };

class TPdfObject {
 public:
  virtual ~TPdfObject() = default;

  PdfUse use() const { return use_; }
  int number() const { return number_; }
  int generation() const { return generation_; }
  // Set when the object table registers the object.
  void MakeIndirect(int number) {
    use_ = PdfUse::Indirect;
    number_ = number;
  }

  // The value in place, or "n g R" for an indirect object or a reference.
  void WriteToFile(TPdfOutput& out) const;
  // The numbered definition "n g obj ... endobj" of an indirect object.
  void WriteValueToFile(TPdfOutput& out) const;
  virtual void InternalWriteToFile(TPdfOutput& out) const;

 protected:
  PdfUse use_ = PdfUse::Direct;
  int number_ = -1;
  int generation_ = 0;
};

class TPdfIntValue : public TPdfObject {
 public:
  explicit TPdfIntValue(int32_t v) : value(v) {}
  void InternalWriteToFile(TPdfOutput& out) const override;
  int32_t value;
};

// A literal string; the bytes are written as they are, with the escapes of literal strings.
class TPdfTextValue : public TPdfObject {
 public:
  explicit TPdfTextValue(std::string v) : value(std::move(v)) {}
  void InternalWriteToFile(TPdfOutput& out) const override;
  std::string value;
};

class TPdfNameValue : public TPdfObject {
 public:
  explicit TPdfNameValue(std::string v) : value(std::move(v)) {}
  void InternalWriteToFile(TPdfOutput& out) const override;
  std::string value;
};

// A real number, written with four decimals.
class TPdfRealValue : public TPdfObject {
 public:
  explicit TPdfRealValue(double v) : value(v) {}
  void InternalWriteToFile(TPdfOutput& out) const override;
  double value;
};

class TPdfRefValue : public TPdfObject {
 public:
  TPdfRefValue(int number, int generation) {
    use_ = PdfUse::Reference;
    number_ = number;
    generation_ = generation;
  }
  void InternalWriteToFile(TPdfOutput& out) const override;
};

// Containers own their elements. An indirect object is never owned here: a TPdfRefValue to it
// is stored instead (it belongs to the object table).
class TPdfArrayValue : public TPdfObject {
 public:
  void AddInt(int32_t v);
  void AddName(std::string v);
  void AddReal(double v);  // written with four decimals
  void Add(std::unique_ptr<TPdfObject> v);
  void AddRef(const TPdfObject* indirect);
  size_t size() const { return items_.size(); }
  const TPdfObject* at(size_t i) const { return items_[i].get(); }
  void InternalWriteToFile(TPdfOutput& out) const override;

 private:
  std::vector<std::unique_ptr<TPdfObject>> items_;
};

struct TPdfDictEntry {
  TPdfNameValue key;
  std::unique_ptr<TPdfObject> value;
};

class TPdfDictValue : public TPdfObject {
 public:
  explicit TPdfDictValue(const TPdfObjectMgr* objects = nullptr) : objects_(objects) {}
  // An entry with the same key is removed first; the new one goes to the end.
  void AddInt(const std::string& key, int32_t v);
  void AddText(const std::string& key, std::string v);
  void AddName(const std::string& key, std::string v);
  void AddReal(const std::string& key, double v);
  void Add(const std::string& key, std::unique_ptr<TPdfObject> v);
  void AddRef(const std::string& key, const TPdfObject* indirect);
  // The entry's value, a reference resolved through the object table; null when missing.
  TPdfObject* Find(const std::string& key) const;
  void Remove(const std::string& key);
  size_t size() const { return entries_.size(); }
  void InternalWriteToFile(TPdfOutput& out) const override;

 private:
  const TPdfObjectMgr* objects_;
  std::vector<TPdfDictEntry> entries_;
};

// A dictionary and its data; data longer than 64 bytes is deflated when written.
class TPdfStreamValue : public TPdfObject {
 public:
  explicit TPdfStreamValue(const TPdfObjectMgr* objects = nullptr);
  void Append(const void* data, size_t n);
  void Append(const std::string& s) { Append(s.data(), s.size()); }
  TPdfDictValue& dict() { return dict_; }
  const std::string& data() const { return data_; }
  void InternalWriteToFile(TPdfOutput& out) const override;

 private:
  mutable TPdfDictValue dict_;  // Filter and Length are settled while writing
  std::string data_;
};

// The object table, resolving object numbers to objects.
class TPdfObjectMgr {
 public:
  virtual ~TPdfObjectMgr() = default;
  virtual TPdfObject* GetObject(int32_t number) const;
};

// Escapes: a literal string's body and a name's body (without the brackets or the slash).
std::string EscapeText(const std::string& bytes);
std::string EscapeName(const std::string& bytes);
// A number with four decimals and no leading blanks ("72.0000", never "-0.0000").
std::string FormatReal(double v);

// Misuse of the object model is reported, not fatal: the text goes here (a message box by
// default) and writing goes on.
using PdfNotice = std::function<void(const std::string&)>;
void SetPdfNotice(PdfNotice notice);  // empty: back to the message box
void PdfNotify(const std::string& text);

}  // namespace tarn::pdf
