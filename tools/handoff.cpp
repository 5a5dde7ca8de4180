/*
 * Finds out whether compiled modules need more than this executable offers and, if so, replaces
 * the process with tarn-gui. The check works on names and p-code alone, so it can run before any
 * module is loaded. When the replacement fails, control returns to the caller, which carries on in
 * this process.
 */
#include "tools/handoff.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "image/module.h"
#include "vm/isa/instruction_set.h"

namespace tarn::cli {
namespace {

// The public variables the GUI runtime creates at start-up.
const char* const kGuiPublics[] = {"APPLICATION", "SCREEN", "PRINTER"};

// The record operands of the PUSH_FUNCTION instructions in code, codeblocks included.
void calledRecords(const uint8_t* code, size_t length, std::set<int>& out) {
  // Steps by whole instructions, because an operand byte may have the same value as an opcode.
  size_t at = 0;
  while (at < length) {
    size_t n = instructionLength(code + at, length - at);
    if (n == 0) return;  // the runtime's verifier reports bad code
    uint8_t op = code[at];
    if (op == OP_PUSH_FUNCTION) {
      // The record number is stored low byte first: bytes 5 and 1 give 261.
      out.insert(code[at + 1] | (code[at + 2] << 8));
    } else if (instructionInfo(op).format == OperandFormat::Blk) {
      // A block's code follows a three-byte head inside the instruction. The step below skips all
      // of it, so it is walked here.
      calledRecords(code + at + 3, n - 3, out);
    }
    at += n;
  }
}

}  // namespace

bool needsWholeRuntime(const std::vector<compiler::Module>& modules) {
  // Collected over all modules first, since a module may call a function that a later one defines.
  std::set<std::string> defined;
  for (const compiler::Module& m : modules)
    for (const compiler::ModuleRecord& r : m.records)
      if (r.procedure >= 0) defined.insert(r.name);
  for (const compiler::Module& m : modules) {
    for (const compiler::ModuleRecord& r : m.records)
      for (const char* name : kGuiPublics)
        if (r.name == name && !defined.count(r.name)) return true;
    // Record numbers count within one module, so each module starts a new set.
    std::set<int> called;
    for (const compiler::Procedure& p : m.procedures)
      calledRecords(p.pcode.data(), p.pcode.size(), called);
    for (int k : called) {
      if (k <= 0 || size_t(k) >= m.records.size()) continue;
      const std::string& name = m.records[size_t(k)].name;
      if (!defined.count(name) && !imageDefinesFunction(name.c_str())) return true;
    }
  }
  return false;
}

void runInWholeRuntime() {
  char self[4096];
  // readlink writes no terminating zero; the count it returns sets the length.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return;
  std::string path(self, size_t(n));
  path = path.substr(0, path.rfind('/') + 1) + "tarn-gui";
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t at = 0; at < line.size();) {
    size_t end = line.find('\0', at);
    // The arguments are separated by zero bytes; this covers a last one without its own. Empty
    // arguments are kept.
    if (end == std::string::npos) end = line.size();
    args.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  if (args.empty()) return;
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not change before execv.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
}

}  // namespace tarn::cli
