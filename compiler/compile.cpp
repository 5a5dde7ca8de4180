/*
 * Reads source files from disk and turns their text into a compiled Module or back into
 * preprocessed text. compileModule and preprocessToText start with the same preprocess call, but
 * only compileModule stops on errors and passes the tokens on to a ModuleCompiler. The file
 * readers change the caller's bytes only when they succeed.
 */
#include "compiler/compile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "compiler/module_compiler.h"

namespace tarn::compiler {

bool readFile(const std::string& path, std::string& bytes) {
  return readSourceFile(path, bytes, nullptr);
}

bool readSourceFile(const std::string& path, std::string& bytes, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  // a device, FIFO or directory could block or never end: only regular files
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail("cannot read the file");
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail("not a regular file");
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size_t(st.st_size) > kMaxSourceBytes) {
    close(fd);
    return fail("larger than 16 MB, the most a source may be");
  }
  std::string out(size_t(st.st_size), '\0');
  size_t got = 0;
  // One read may deliver less than asked for, so the loop goes on until the size found by fstat is
  // reached; a read interrupted by a signal is simply repeated.
  while (got < out.size()) {
    ssize_t n = read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  close(fd);
  // A file that shrank after fstat fills only part of the buffer; without this the text would end
  // in NUL bytes.
  out.resize(got);
  bytes = std::move(out);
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
    // Spacing at the start of a line is dropped, so indentation does not appear in the output.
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
  // Only errors end the compilation here; warnings leave failed() false.
  if (diag.failed()) return std::nullopt;
  for (const Token& t : tokens) {
    if (t.pos.line <= 65535) continue;
    diag.warning(t.pos, "lines after 65,535 show wrapped line numbers in PROCLINE and traces");
    break;
  }
  ModuleCompiler mc(path, tokens, diag);
  Module m;
  if (!mc.run(m)) return std::nullopt;
  return m;
}

}  // namespace tarn::compiler
