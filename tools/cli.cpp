/*
 * Turns the command line into an Options value, then either translates .prg modules or compiles
 * them in memory and runs them. parseOptions fills Options before any command starts, and every
 * command reads its inputs and compiler settings from there. Translation, listing and running
 * share compileFile, which prints the diagnostics itself, so its callers only have to track
 * failure. Exit status 2 means a bad command line and 1 means that work on an input failed or the
 * runtime is missing.
 */
#include "tools/cli.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "compiler/cpp_writer.h"
#include "tools/run.h"
#include "vm/isa/listing.h"

namespace tarn::cli {
namespace {

const char kUsage[] =
    "usage: tarn compile FILE.prg [-o FILE.cpp] [-I DIR]... [-D NAME[=VALUE]]... [--depfile FILE] [-E]\n"
    "                    [--listing] [--source-charset utf-8|cp1252|cp850]\n"
    "       tarn run FILE.prg [MORE.prg ...] [-I DIR]... [-D NAME[=VALUE]]...\n"
    "                [--source-charset utf-8|cp1252|cp850] [-- ARGS...]\n"
    "       tarn --help | --version\n"
    "\n"
    "compile  translate one xBase module into a C++ translation unit for the image\n"
    "run      compile the modules in memory and run the first one's first procedure\n"
    "-E       print the preprocessed source instead of compiling\n"
    "--listing print each procedure's p-code instead of writing C++\n"
    "--source-charset  how the sources are written; by default UTF-8 when they are\n"
    "         valid UTF-8, otherwise code page 1252\n";

struct Options {
  std::vector<std::string> inputs;
  std::string output;
  std::string depfile;
  std::vector<std::string> programArgs;
  bool preprocessOnly = false;
  bool listing = false;
  compiler::CompileOptions compile;
};

// Returns false (after reporting) on a bad command line.
bool parseOptions(int argc, char** argv, int first, Options& o) {
  // The compiler gets its file reader through the options, so this must be set before any of them
  // is used.
  o.compile.preprocess.reader = compiler::readFile;
  for (int i = first; i < argc; ++i) {
    std::string a = argv[i];
    // Fetches an option's operand. A short option may carry it attached, so "-Iinc" yields "inc";
    // otherwise the next argument is taken and i moves past it, which keeps the loop from reading
    // it as an input. Long options begin with two dashes and so use the next argument here.
    auto value = [&](const char* what) -> const char* {
      if (a.size() > 2 && a[0] == '-' && a[1] != '-') return argv[i] + 2;
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tarn: %s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    // Everything after the separator belongs to the program, dashes included: "run a.prg -- -x"
    // passes "-x" on instead of rejecting it.
    if (a == "--") {
      for (++i; i < argc; ++i) o.programArgs.push_back(argv[i]);
      break;
    }
    if (a == "-E") {
      o.preprocessOnly = true;
    } else if (a == "--listing") {
      o.listing = true;
    } else if (a == "--source-charset" || a.rfind("--source-charset=", 0) == 0) {
      // The option name is 16 characters long, so a longer argument must be the "=" form and its
      // value starts at offset 17.
      const char* v = a.size() > 16 ? argv[i] + 17 : value("utf-8, cp1252 or cp850");
      if (!v) return false;
      if (!compiler::parseSourceCharset(v, &o.compile.preprocess.charset)) {
        std::fprintf(stderr, "tarn: unknown source charset %s (utf-8, cp1252 or cp850)\n", v);
        return false;
      }
    } else if (a == "-o" || a == "--depfile") {
      const char* v = value("a file name");
      if (!v) return false;
      (a == "-o" ? o.output : o.depfile) = v;
    } else if (a.rfind("-I", 0) == 0) {
      const char* v = value("a directory");
      if (!v) return false;
      o.compile.preprocess.includeDirs.push_back(v);
    } else if (a.rfind("-D", 0) == 0) {
      const char* v = value("a name");
      if (!v) return false;
      std::string d = v;
      size_t eq = d.find('=');
      // Only the first "=" separates: "A=1=2" defines A as "1=2". Without one, find gives npos,
      // substr takes the whole text as the name, and the value is empty.
      o.compile.preprocess.defines[d.substr(0, eq)] = eq == std::string::npos ? "" : d.substr(eq + 1);
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "tarn: unknown option %s\n%s", a.c_str(), kUsage);
      return false;
    } else {
      o.inputs.push_back(a);
    }
  }
  if (o.inputs.empty()) {
    std::fprintf(stderr, "tarn: no input file\n%s", kUsage);
    return false;
  }
  return true;
}

// A file that already holds the text is left alone: the build then sees an unchanged
// translation and recompiles nothing behind it.
bool holdsText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string held;
  char buf[65536];
  // Reading stops as soon as more bytes are held than the text has, because the two can no longer
  // be equal.
  size_t n;
  while (held.size() <= text.size() && (n = std::fread(buf, 1, sizeof buf, f)) > 0) held.append(buf, n);
  // A read error counts as a difference, so the caller rewrites the file.
  bool same = !std::ferror(f) && held == text;
  std::fclose(f);
  return same;
}

// Returns true when the file holds the text afterwards, whether or not it had to be written.
bool writeText(const std::string& path, const std::string& text) {
  if (holdsText(path, text)) return true;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first in the expression so that it runs even after a short write. Buffered bytes
  // may reach the disk only here, so its result counts too.
  ok = std::fclose(f) == 0 && ok;
  // A partly written file would look newer than its source to a build, so it is removed.
  if (!ok) std::remove(path.c_str());
  return ok;
}

// Empty when the file cannot be read or does not compile, with the messages already on stderr. The
// included list is needed only for a depfile; other callers pass null.
std::optional<compiler::Module> compileFile(const std::string& path, const Options& o,
                                            std::vector<std::string>* included) {
  std::string text, why;
  if (!compiler::readSourceFile(path, text, &why)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
    return std::nullopt;
  }
  compiler::Diagnostics diag;
  auto m = compiler::compileModule(path, text, o.compile, diag, included);
  std::fputs(diag.format().c_str(), stderr);  // the errors, or the warnings of a success
  return m;
}

// Each procedure's disassembly under its name, symbol operands named after their records.
std::string moduleListing(const compiler::Module& m) {
  // One name per record, in record order, so that a record number in the p-code indexes this list.
  std::vector<std::string> names;
  for (const compiler::ModuleRecord& r : m.records) names.push_back(r.name);
  std::string out;
  for (const compiler::Procedure& p : m.procedures) {
    out += "PROCEDURE " + p.name + "\n";
    out += disassemble(p.pcode.data(), p.pcode.size(), names) + "\n";
  }
  return out;
}

int compileCommand(Options& o) {
  // With two inputs the second result would overwrite the first under the same name.
  if (o.inputs.size() > 1 && (!o.output.empty() || !o.depfile.empty())) {
    std::fprintf(stderr, "tarn: -o and --depfile take one input file\n");
    return 2;
  }
  int status = 0;
  // Tested before the listing, so -E wins when both are given. Unlike the other modes, it stops at
  // the first unreadable input.
  if (o.preprocessOnly) {
    for (const std::string& in : o.inputs) {
      std::string text, why;
      if (!compiler::readSourceFile(in, text, &why)) {
        std::fprintf(stderr, "%s: %s\n", in.c_str(), why.c_str());
        return 1;
      }
      compiler::Diagnostics diag;
      std::string out = compiler::preprocessToText(in, text, o.compile, diag);
      std::fputs(diag.format().c_str(), stderr);
      std::fputs(out.c_str(), stdout);
      // Text produced despite errors is still printed; only the exit status shows the failure.
      if (diag.failed()) status = 1;
    }
    return status;
  }
  if (o.listing) {
    for (const std::string& in : o.inputs) {
      auto m = compileFile(in, o, nullptr);
      if (!m) {
        status = 1;
        continue;
      }
      std::fputs(moduleListing(*m).c_str(), stdout);
    }
    return status;
  }
  for (const std::string& in : o.inputs) {
    std::string out = o.output;
    if (out.empty()) {
      // The last dot starts an extension only if no slash follows it: "src/a.prg" becomes
      // "src/a.cpp", while "lib.d/main" becomes "lib.d/main.cpp".
      size_t dot = in.find_last_of('.');
      out = (dot == std::string::npos || in.find('/', dot) != std::string::npos ? in
                                                                              : in.substr(0, dot)) +
            ".cpp";
    }
    std::vector<std::string> included;
    auto m = compileFile(in, o, &included);
    if (!m) {
      std::remove(out.c_str());  // never leave a stale translation unit behind
      status = 1;
      continue;
    }
    if (!writeText(out, compiler::writeModuleCpp(*m, compiler::moduleIdFor(in)))) {
      std::fprintf(stderr, "%s: cannot write the file\n", out.c_str());
      status = 1;
      continue;
    }
    // Reached only once the C++ file is in place. The rule names the output, then its sources, as
    // in "a.cpp: a.prg defs.ch".
    if (!o.depfile.empty()) {
      // The module itself comes first, as a C compiler's does: a dependency list that is
      // never empty, so the build does not take the module for out of date every time.
      std::string deps = out + ": " + in;
      for (const std::string& f : included) deps += " " + f;
      if (!writeText(o.depfile, deps + "\n")) {
        std::fprintf(stderr, "%s: cannot write the file\n", o.depfile.c_str());
        status = 1;
      }
    }
  }
  return status;
}

int runCommand(Options& o) {
  if (!runtimeAvailable()) {
    std::fprintf(stderr, "tarn: this executable has no runtime; use build/bin/tarn to run programs\n");
    return 1;
  }
  std::vector<compiler::Module> modules;
  // A failed module does not end the loop, so one run reports the errors of all modules, but
  // nothing starts unless every one compiled.
  bool ok = true;
  for (const std::string& in : o.inputs) {
    auto m = compileFile(in, o, nullptr);
    if (!m) {
      ok = false;
      continue;
    }
    modules.push_back(std::move(*m));
  }
  if (!ok) return 1;
  // The first input's path becomes the program's argv[0], ahead of the arguments given after "--".
  return runModules(std::move(modules), o.inputs[0], o.programArgs);
}

}  // namespace

int main(int argc, char** argv, bool withRuntime) {
  (void)withRuntime;
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "--version") {
    std::printf("tarn %s\n", TARN_VERSION);
    return 0;
  }
  Options o;
  // Checked before the options are parsed, so a mistyped command is reported as such and not as a
  // bad option.
  if (cmd != "compile" && cmd != "run") {
    std::fprintf(stderr, "tarn: unknown command %s\n%s", cmd.c_str(), kUsage);
    return 2;
  }
  if (!parseOptions(argc, argv, 2, o)) return 2;
  return cmd == "compile" ? compileCommand(o) : runCommand(o);
}

}  // namespace tarn::cli
