// The source compiler's entry point: .prg text in, a compiled Module out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/module.h"
#include "compiler/preprocessor.h"

namespace tarn::compiler {

struct CompileOptions {
  PreprocessOptions preprocess;
};

// Compiles one module.  On any error returns nothing and leaves the errors in
// diag.  `included` receives the files read through #include.
std::optional<Module> compileModule(const std::string& path, const std::string& text,
                                    const CompileOptions& options, Diagnostics& diag,
                                    std::vector<std::string>* included = nullptr);

// The preprocessed source as text, one statement a line (tarn compile -E).
std::string preprocessToText(const std::string& path, const std::string& text,
                             const CompileOptions& options, Diagnostics& diag);

// The largest source or header read.
constexpr size_t kMaxSourceBytes = 16u << 20;

// Reads a source file from disk: only a regular file of at most kMaxSourceBytes;
// why says what was wrong.
bool readSourceFile(const std::string& path, std::string& bytes, std::string* why);
// The same, as the usual FileReader.
bool readFile(const std::string& path, std::string& bytes);

}  // namespace tarn::compiler
