// PDF values as written in a PDF 1.4 file.
//
//   integer     decimal digits, "-" when negative
//   text        "(" escaped bytes ")": BS TAB LF FF CR ( ) and backslash are written as a
//               backslash and b t n f r ( ) or a second backslash
//   name        "/" then each byte, where 0x00-0x20 # % ( ) / < > [ ] { } 0x7F 0x80-0xFF are
//               "#" and two upper-case hexadecimal digits
//   array       "[" then each element followed by one blank, then "]"
//   dictionary  "<<" CR LF, per entry: key, blank, value, CR LF; then ">>"
//   stream      dictionary (Length, and Filter /FlateDecode when deflated), CR LF "stream" CR LF,
//               the bytes, CR LF "endstream"; data over 64 bytes is deflated
//   reference   "n g R"; an indirect object is written in place as its reference and once as
//               "n g obj" CR LF value CR LF "endobj" CR LF
#include "pdf/object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pdf/deflate.h"
#include "pdf/output.h"
#include "platform/win/system.h"

namespace tarn::pdf {

namespace {

// Spells out a tree of values as PDF syntax and builds its arrays and dictionaries. Nested values
// go through WriteToFile: a direct one is written by its own InternalWriteToFile, while an
// indirect one or a reference shrinks to its number, which also ends the recursion where objects
// point at each other. WriteValueToFile gives the numbered body of a registered object. Containers
// link to such objects through RefTo, which copies the number, so an object has to be registered
// before it is linked.
constexpr size_t kRawLimit = 64;

// A static inside the function is built on first use, so a notice raised or set during another
// file's static initialisation finds it ready.
PdfNotice& Notice() {
  static PdfNotice n;
  return n;
}

}  // namespace

void SetPdfNotice(PdfNotice notice) { Notice() = std::move(notice); }

void PdfNotify(const std::string& text) {
  // An empty std::function tests false here; calling it would throw std::bad_function_call.
  if (Notice()) {
    Notice()(text);
    return;
  }
  win::MessageBox(nullptr, text.c_str(), "", 0);
}

std::string EscapeText(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (char c : bytes) {
    switch (c) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

static bool NameNeedsHex(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
    case '#': case '%': case '(': case ')': case '/': case '<': case '>':
    case '[': case ']': case '{': case '}':
      return true;
  }
  return false;
}

std::string EscapeName(const std::string& bytes) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    // The table lookup below needs an unsigned value: as a signed char, 0xE9 would be negative and
    // index before the start of hex. Here it gives 0xE9 >> 4 = 14 and 0xE9 & 15 = 9, so "#E9".
    unsigned char c = static_cast<unsigned char>(ch);
    if (NameNeedsHex(c)) {
      out += '#';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string FormatReal(double v) {
  // Comes before the clamp, which needs a value that can be ordered, and NaN cannot. With the
  // limit of 1e9 the longest text is "-1000000000.0000", 16 characters, well within buf.
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, -1e9, 1e9);
  char buf[48];
  snprintf(buf, sizeof buf, "%.4f", v);
  // A small negative such as -0.00001 prints as "-0.0000"; with nothing but zeros and the point
  // after the sign, the sign is dropped. "-0.5000" keeps it.
  if (buf[0] == '-' && std::string(buf + 1).find_first_not_of("0.") == std::string::npos) {
    return buf + 1;
  }
  return buf;
}

void TPdfObject::WriteToFile(TPdfOutput& out) const {
  if (use_ == PdfUse::Direct) {
    InternalWriteToFile(out);
    return;
  }
  out.WriteInt(number_);
  out.Write(" ");
  out.WriteInt(generation_);
  out.Write(" R");
}

void TPdfObject::WriteValueToFile(TPdfOutput& out) const {
  // Only a registered object has a definition of its own. For another one the notice goes out and
  // the text is still written with the number it holds, -1 unless one was set.
  if (use_ != PdfUse::Indirect) PdfNotify("void TPdfObject::WriteValueToFile( FHANDLE hFile )");
  out.WriteInt(number_);
  out.Write(" ");
  out.WriteInt(generation_);
  out.Write(" obj\r\n");
  InternalWriteToFile(out);
  out.Write("\r\nendobj\r\n");
}

void TPdfObject::InternalWriteToFile(TPdfOutput&) const {
  PdfNotify("virtual void TPdfObject::InternalWriteToFile( FHANDLE )");
}

void TPdfIntValue::InternalWriteToFile(TPdfOutput& out) const { out.WriteInt(value); }

void TPdfTextValue::InternalWriteToFile(TPdfOutput& out) const {
  out.Write("(");
  out.Write(EscapeText(value));
  out.Write(")");
}

void TPdfNameValue::InternalWriteToFile(TPdfOutput& out) const {
  out.Write("/");
  out.Write(EscapeName(value));
}

// Ends at once, because the constructor sets the use to Reference and WriteToFile then writes "n g
// R". With the use Direct the two would call each other without end.
void TPdfRefValue::InternalWriteToFile(TPdfOutput& out) const { WriteToFile(out); }

void TPdfRealValue::InternalWriteToFile(TPdfOutput& out) const { out.Write(FormatReal(value)); }

namespace {

std::unique_ptr<TPdfObject> RefTo(const TPdfObject* indirect) {
  return std::make_unique<TPdfRefValue>(indirect->number(), indirect->generation());
}

}  // namespace

void TPdfArrayValue::AddInt(int32_t v) { items_.push_back(std::make_unique<TPdfIntValue>(v)); }
void TPdfArrayValue::AddName(std::string v) {
  items_.push_back(std::make_unique<TPdfNameValue>(std::move(v)));
}
void TPdfArrayValue::AddReal(double v) { items_.push_back(std::make_unique<TPdfRealValue>(v)); }
void TPdfArrayValue::Add(std::unique_ptr<TPdfObject> v) {
  if (v) items_.push_back(std::move(v));
}
void TPdfArrayValue::AddRef(const TPdfObject* indirect) {
  if (indirect) items_.push_back(RefTo(indirect));
}

void TPdfArrayValue::InternalWriteToFile(TPdfOutput& out) const {
  out.Write("[");
  for (const auto& item : items_) {
    item->WriteToFile(out);
    out.Write(" ");
  }
  out.Write("]");
}

void TPdfDictValue::AddInt(const std::string& key, int32_t v) {
  Add(key, std::make_unique<TPdfIntValue>(v));
}
void TPdfDictValue::AddText(const std::string& key, std::string v) {
  Add(key, std::make_unique<TPdfTextValue>(std::move(v)));
}
void TPdfDictValue::AddName(const std::string& key, std::string v) {
  Add(key, std::make_unique<TPdfNameValue>(std::move(v)));
}
void TPdfDictValue::AddReal(const std::string& key, double v) {
  Add(key, std::make_unique<TPdfRealValue>(v));
}
void TPdfDictValue::Add(const std::string& key, std::unique_ptr<TPdfObject> v) {
  // Tested before the removal, so a null value leaves an existing entry of this key in place.
  if (!v) return;
  Remove(key);
  entries_.push_back({TPdfNameValue(key), std::move(v)});
}
void TPdfDictValue::AddRef(const std::string& key, const TPdfObject* indirect) {
  if (indirect) Add(key, RefTo(indirect));
}

TPdfObject* TPdfDictValue::Find(const std::string& key) const {
  for (const auto& e : entries_) {
    if (e.key.value != key) continue;
    // Without an object table the reference itself is returned, not the object it stands for.
    if (e.value->use() == PdfUse::Reference && objects_) return objects_->GetObject(e.value->number());
    return e.value.get();
  }
  return nullptr;
}

void TPdfDictValue::Remove(const std::string& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->key.value == key) {
      // Erasing invalidates the iterator, so the search stops here; one match is enough because
      // Add keeps keys unique.
      entries_.erase(it);
      return;
    }
  }
}

void TPdfDictValue::InternalWriteToFile(TPdfOutput& out) const {
  out.Write("<<\r\n");
  for (const auto& e : entries_) {
    e.key.WriteToFile(out);
    out.Write(" ");
    e.value->WriteToFile(out);
    out.Write("\r\n");
  }
  out.Write(">>");
}

TPdfStreamValue::TPdfStreamValue(const TPdfObjectMgr* objects) : dict_(objects) {
  // Placeholders until InternalWriteToFile settles both. Since Add puts a replaced key at the end,
  // they are written after the entries callers have added.
  dict_.AddName("Filter", "");
  dict_.AddInt("Length", 0);
}

void TPdfStreamValue::Append(const void* data, size_t n) {
  data_.append(static_cast<const char*>(data), n);
}

void TPdfStreamValue::InternalWriteToFile(TPdfOutput& out) const {
  std::string packed;
  const std::string* body = &data_;
  // The data is packed first because Length stands in front of the bytes. 64 bytes stay raw and 65
  // are deflated; when deflating fails, the raw data is written without a Filter.
  if (data_.size() > kRawLimit && DeflateData(data_, &packed)) {
    dict_.AddName("Filter", "FlateDecode");
    dict_.AddInt("Length", int32_t(packed.size()));
    body = &packed;
  } else {
    dict_.Remove("Filter");
    dict_.AddInt("Length", int32_t(data_.size()));
  }
  // Called directly so that the dictionary is spelled out here instead of passing through the
  // reference test of WriteToFile.
  dict_.InternalWriteToFile(out);
  out.Write("\r\nstream\r\n");
  out.Write(*body);
  // Length does not count this CR LF, which only separates the data from the keyword.
  out.Write("\r\nendstream");
}

TPdfObject* TPdfObjectMgr::GetObject(int32_t) const {
  PdfNotify("virtual TPdfObject * TPdfObjectMgr::GetObject( LONG )");
  return nullptr;
}

}  // namespace tarn::pdf
