// Small helpers for tests that look inside written PDF files: the xref table, objects by
// number, inflated streams, and running the independent command-line readers.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarn::pdf::testing {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a shell command; answers its exit status and its standard output.
inline int Shell(const std::string& cmd, std::string* out = nullptr) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int rc = pclose(p);
  if (out) *out = text;
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

inline bool HaveTool(const std::string& name) {
  return Shell("command -v " + name + " >/dev/null") == 0;
}

inline std::string Inflate(const std::string& data) {
  z_stream z{};
  inflateInit(&z);
  std::string out;
  char buf[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  } while (rc == Z_OK);
  inflateEnd(&z);
  return out;
}

// The xref offsets of a file written with one subsection.
inline std::vector<size_t> XrefOffsets(const std::string& pdf, std::vector<std::string>* lines = nullptr) {
  std::vector<size_t> offsets;
  size_t at = pdf.rfind("startxref\r\n");
  if (at == std::string::npos) return offsets;
  size_t start = std::stoul(pdf.substr(at + 11));
  size_t p = pdf.find("\r\n", start);       // "xref"
  size_t q = pdf.find("\r\n", p + 2);       // "0 n"
  size_t n = std::stoul(pdf.substr(p + 4, q - p - 4));
  size_t line = q + 2;
  for (size_t i = 0; i < n; i++, line += 20) {
    if (lines) lines->push_back(pdf.substr(line, 20));
    offsets.push_back(std::stoul(pdf.substr(line, 10)));
  }
  return offsets;
}

// The body between "n 0 obj" and "endobj".
inline std::string ObjectText(const std::string& pdf, int number) {
  std::string head = "\r\n" + std::to_string(number) + " 0 obj\r\n";
  size_t at = pdf.find(head);
  if (at == std::string::npos) {
    head = head.substr(2);
    at = pdf.find(head);
    if (at == std::string::npos) return "";
  } else {
    at += 2;
    head = head.substr(2);
  }
  size_t end = pdf.find("\r\nendobj", at);
  return pdf.substr(at + head.size(), end - at - head.size());
}

// A stream object's data, inflated when it says FlateDecode.
inline std::string StreamData(const std::string& pdf, int number) {
  std::string body = ObjectText(pdf, number);
  size_t s = body.find("\r\nstream\r\n");
  size_t e = body.rfind("\r\nendstream");
  if (s == std::string::npos || e == std::string::npos) return "";
  std::string data = body.substr(s + 10, e - s - 10);
  if (body.find("/FlateDecode") != std::string::npos && body.find("/FlateDecode") < s) return Inflate(data);
  return data;
}

}  // namespace tarn::pdf::testing
