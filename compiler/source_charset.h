// How the bytes of a source file are read: old sources are in an 8-bit code
// page, newer ones in UTF-8. The lexer reads UTF-8, so every file is turned
// into UTF-8 first.
#pragma once

#include <string>
#include <string_view>

namespace tarn::compiler {

enum class SourceCharset {
  Auto,    // UTF-8 when the bytes are valid UTF-8 (or start with a BOM), else 1252
  Utf8,
  Cp1252,
  Cp850,   // DOS Western European; characters 1252 lacks fail where they are used
};

// "utf-8", "cp1252", "cp850" (any case); false for another name.
bool parseSourceCharset(std::string_view name, SourceCharset* out);

// The source text as UTF-8, cut at a CHR(26) end-of-file mark.
std::string sourceAsUtf8(std::string_view bytes, SourceCharset charset);

}  // namespace tarn::compiler
