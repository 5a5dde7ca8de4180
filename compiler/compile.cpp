#include "compiler/compile.h"

#include <fstream>
#include <sstream>

#include "compiler/module_compiler.h"

namespace tarn::compiler {

bool readFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  bytes = s.str();
  return true;
}

std::string preprocessToText(const std::string& path, const std::string& text,
                             const CompileOptions& options, Diagnostics& diag) {
  TokenList tokens = preprocess(path, text, options.preprocess, diag);
  std::string out;
  bool lineStart = true;
  for (const Token& t : tokens) {
    if (t.kind == Tok::End) break;
    if (t.kind == Tok::Eol) {
      out += '\n';
      lineStart = true;
      continue;
    }
    if (!lineStart && t.spaceBefore) out += ' ';
    lineStart = false;
    if (t.kind == Tok::Ident) out += t.raw.empty() ? t.text : t.raw;
    else if (t.kind == Tok::String) out += '"' + t.text + '"';
    else if (t.kind == Tok::Logical) out += t.text == "T" ? ".T." : ".F.";
    else out += t.text;
  }
  return out;
}

std::optional<Module> compileModule(const std::string& path, const std::string& text,
                                    const CompileOptions& options, Diagnostics& diag,
                                    std::vector<std::string>* included) {
  TokenList tokens = preprocess(path, text, options.preprocess, diag, included);
  if (diag.failed()) return std::nullopt;
  ModuleCompiler mc(path, tokens, diag);
  Module m;
  if (!mc.run(m)) return std::nullopt;
  return m;
}

}  // namespace tarn::compiler
