// Compile diagnostics: every error carries file, line and column.
#pragma once

#include <string>
#include <vector>

namespace tarn::compiler {

struct SourcePos {
  int file = 0;  // index into Diagnostics::files
  int line = 0;
  int col = 0;
};

struct Diagnostic {
  SourcePos pos;
  std::string message;
  bool warning = false;
};

class Diagnostics {
 public:
  static constexpr size_t kMaxErrors = 50;

  // includedAt: where the file was included (line 0 for the main file).
  int addFile(const std::string& path, SourcePos includedAt = {-1, 0, 0}) {
    files.push_back(path);
    includes.push_back(includedAt);
    return int(files.size()) - 1;
  }
  void error(SourcePos pos, std::string message) {
    if (errors.size() < kMaxErrors) errors.push_back({pos, std::move(message)});
    ++count;
  }
  // Reported with the errors; does not make the compilation fail.
  void warning(SourcePos pos, std::string message) {
    if (errors.size() < kMaxErrors) errors.push_back({pos, std::move(message), true});
  }
  bool failed() const { return count > 0; }
  bool full() const { return errors.size() >= kMaxErrors; }
  // One line per error, in source order (an included file's errors at its #include):
  // file:line:col: message
  std::string format() const;

  std::vector<std::string> files;
  std::vector<SourcePos> includes;  // per file: the #include that read it
  std::vector<Diagnostic> errors;
  size_t count = 0;
};

}  // namespace tarn::compiler
