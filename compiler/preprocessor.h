// The preprocessor: #define, #undef, #include, #ifdef/#ifndef/#else/#endif.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/source_charset.h"
#include "compiler/token.h"

namespace tarn::compiler {

// Reads a file's bytes; false when it cannot be read.
using FileReader = std::function<bool(const std::string& path, std::string& bytes)>;

struct PreprocessOptions {
  std::vector<std::string> includeDirs;
  FileReader reader;  // null: #include always fails
  std::map<std::string, std::string> defines;  // -D NAME[=value]
  SourceCharset charset = SourceCharset::Auto;  // of the main file and every included one
};

// Lexes and preprocesses the main file.  `included` receives every file read
// through #include (for dependency lists).
TokenList preprocess(const std::string& path, const std::string& text,
                     const PreprocessOptions& options, Diagnostics& diag,
                     std::vector<std::string>* included = nullptr);

}  // namespace tarn::compiler
