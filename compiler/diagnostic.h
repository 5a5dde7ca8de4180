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
};

class Diagnostics {
 public:
  static constexpr size_t kMaxErrors = 50;

  int addFile(const std::string& path) {
    files.push_back(path);
    return int(files.size()) - 1;
  }
  void error(SourcePos pos, std::string message) {
    if (errors.size() < kMaxErrors) errors.push_back({pos, std::move(message)});
    ++count;
  }
  bool failed() const { return count > 0; }
  bool full() const { return errors.size() >= kMaxErrors; }
  // One line per error: file:line:col: message
  std::string format() const;

  std::vector<std::string> files;
  std::vector<Diagnostic> errors;
  size_t count = 0;
};

}  // namespace tarn::compiler
