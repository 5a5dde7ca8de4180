// Fuzzes the PDF string and name escapes: reading the escaped form back gives the bytes again,
// and the escaped form holds nothing that could end the string or the name early.
#include <cstdlib>
#include <string>

#include "pdf/object.h"

namespace {

std::string UnescapeText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    char c = s[i];
    if (c == '(' || c == ')') abort();  // an unescaped bracket would end the string
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == s.size()) abort();
    switch (s[i]) {
      case 'b': out += '\b'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'f': out += '\f'; break;
      case 'r': out += '\r'; break;
      case '(': case ')': case '\\': out += s[i]; break;
      default: abort();
    }
  }
  return out;
}

std::string UnescapeName(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c <= 0x20 || c >= 0x7F || std::string("%()/<>[]{}").find(char(c)) != std::string::npos) abort();
    if (c != '#') {
      out += char(c);
      continue;
    }
    if (i + 2 >= s.size()) abort();
    std::string hex = s.substr(i + 1, 2);
    if (hex.size() != 2 || hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) abort();
    out += char(std::strtol(hex.c_str(), nullptr, 16));
    i += 2;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (UnescapeText(tarn::pdf::EscapeText(bytes)) != bytes) abort();
  if (UnescapeName(tarn::pdf::EscapeName(bytes)) != bytes) abort();
  std::string real = tarn::pdf::FormatReal(size ? double(int8_t(data[0])) * 1e3 / (size + 0.5) : 0);
  if (real.empty() || real.find_first_not_of("-0123456789.") != std::string::npos) abort();
  return 0;
}
